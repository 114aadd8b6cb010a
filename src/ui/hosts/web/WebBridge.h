// The narrow bridge from the web host to the page: canvas drawing, dialogs and the event queue.
//
// Each function is written in JavaScript (bridge.js, linked with --js-library); nothing else in
// C++ knows the page. Drawing is in device pixels of the canvas; colours are 0xRRGGBB. The
// functions marked "suspends" return only when the page answers, the engine's stack kept
// meanwhile (Asyncify), so the browser goes on running.
#pragma once

#include <cstdint>

extern "C" {

/// The page's width in CSS pixels.
double js_page_width();
/// The page's height in CSS pixels.
double js_page_height();
/// Sizes the canvas's backing store to `width` x `height` device pixels, shown over the page.
void js_canvas_fit(int width, int height);
/// Device pixels per CSS pixel.
double js_pixel_ratio();

/// Narrows drawing to a rectangle, within any narrowing already in force.
void js_push_clip(double x, double y, double w, double h);
/// Takes back the last js_push_clip.
void js_pop_clip();
/// Fills a rectangle with one colour.
void js_fill_rect(double x, double y, double w, double h, std::uint32_t colour);
/// A new handle on the drawable copy already made of resource `source` at this size, or 0
/// when there is none.
int js_picture_shared(int width, int height, int source);
/// Makes a drawable copy of `width` x `height` pixels, four bytes each in the order red,
/// green, blue, alpha; pictures of one resource number share one copy. Answers the handle.
int js_picture_new(const std::uint8_t* rgba, int width, int height, int source);
/// Forgets a picture handle.
void js_picture_free(int id);
/// Draws `count` pictures, each as five numbers: handle, x, y, width, height (copied at their
/// own size, within the clip in force).
void js_draw_pictures(const double* items, int count);
/// Draws one line of text with its line box's top left corner at (x, y), only inside the clip
/// rectangle (cx, cy, cw, ch). `family` is the game's font name, `sizePx` the em size.
void js_draw_text(const char* line, const char* family, double sizePx, std::uint32_t colour,
                  double x, double y, double cx, double cy, double cw, double ch);
/// Measures one line as js_draw_text draws it: its width and the font's line height.
void js_measure_text(const char* line, const char* family, double sizePx, double* width,
                     double* height);

/// Takes the next input event into `event` (type, then up to five numbers). Waits up to
/// `timeoutMs` for one (forever when negative, not at all when 0); answers 0 when none came.
/// Suspends.
int js_wait_event(double timeoutMs, double* event);
/// Whether the key with code `key` is down now, as the page's key events tell (1 or 0).
int js_key_state(int key);
/// Shows a popup menu (menu texts, an ampersand doubled, split at "\n") at a point in CSS pixels;
/// answers the item's index, or -1 when it is closed without a choice. Suspends.
int js_popup_menu(const char* items, double x, double y);
/// Asks a Yes/No question; answers 1 on Yes. Suspends.
int js_ask_yes_no(const char* title, const char* text);
/// Shows an input box; answers the typed text, empty on cancel, in memory from malloc.
/// Suspends.
char* js_input_box(const char* prompt, const char* title);

/// The island the page's address asks for (the value of `island` in its query, as written),
/// in memory from malloc; null when it asks for none.
char* js_island_asked();
/// Shows `title` as the page's title and puts `island` into its address (`?island=`), in
/// place of the address it had, so that a copied address opens the same island.
void js_set_title(const char* title, const char* island);
/// Shows one line on the page over the game, until the next press.
void js_show_notice(const char* text);

/// Shows an error that ends the game.
void js_report_fatal(const char* text);
/// Puts the page's "The game has ended" in place of the game.
void js_game_ended(int exitCode);
}
