// The narrow bridge from the web host to the page: canvas drawing, dialogs and the event queue.
//
// Each function is written in JavaScript (bridge.js, linked with --js-library); nothing else in
// C++ knows the page. Rectangles are in CSS pixels of the page; colours are 0xRRGGBB. The
// functions marked "suspends" return only when the page answers, the engine's stack kept
// meanwhile (Asyncify), so the browser goes on running.
#pragma once

#include <cstdint>

extern "C" {

/// The page's width in CSS pixels.
double js_page_width();
/// The page's height in CSS pixels.
double js_page_height();
/// Sizes the canvas's backing store to the page at the device pixel ratio.
void js_canvas_fit();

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
/// Draws a picture stretched to a rectangle, nearest neighbour.
void js_draw_picture(int id, double x, double y, double w, double h);
/// Draws `count` pictures, each as five numbers: handle, x, y, width, height (as
/// js_draw_picture).
void js_draw_pictures(const double* items, int count);
/// Draws a text in a rectangle: lines split at "\r\n"; `autosize` draws each line as
/// measured, otherwise words wrap within the width. `family` is the game's font name.
void js_draw_text(const char* text, const char* family, double sizePx, std::uint32_t colour,
                  double x, double y, double w, double h, int centred, int autosize);
/// Measures a text as js_draw_text draws it with `autosize`, in CSS pixels.
void js_measure_text(const char* text, const char* family, double sizePx, double* width,
                     double* height);

/// Takes the next input event into `event` (type, then up to five numbers). Waits up to
/// `timeoutMs` for one (forever when negative, not at all when 0); answers 0 when none came.
/// Suspends.
int js_wait_event(double timeoutMs, double* event);
/// Shows a popup menu (items split at "\n") at a point; answers the item's index or -1.
/// Suspends.
int js_popup_menu(const char* items, double x, double y);
/// Asks a Yes/No question; answers 1 on Yes. Suspends.
int js_ask_yes_no(const char* title, const char* text);
/// Shows an input box; answers the typed text, empty on cancel, in memory from malloc.
/// Suspends.
char* js_input_box(const char* prompt, const char* title);

/// Shows an error that ends the game.
void js_report_fatal(const char* text);
/// Puts the page's "The game has ended" in place of the game.
void js_game_ended(int exitCode);
}
