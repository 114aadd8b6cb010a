// What must be repainted: the view from twips to device pixels, and the areas changed since the last paint.
#pragma once

#include <vector>

#include "ui/toolkit/TileGrid.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

/// How the form's twips map onto the host's surface: device pixels per twip, and the device
/// pixel at which the form's (0, 0) lies. Every edge is rounded by one rule (Edge), so that
/// rectangles that touch in twips touch on the surface too, at any scale.
struct View {
    double Scale = 1.0 / 15.0;  ///< device pixels per twip (1/15 at 96 dpi and 100 %)
    double OriginX = 0, OriginY = 0;
    int Width = 1024, Height = 768; ///< the surface, in device pixels
    /// Device pixels per logical pixel (15 twips).
    double Ratio() const { return Scale * 15.0; }
};

/// Gives the layer the host's surface and scale; the whole surface is repainted.
void SetView(const View& view);
/// The view in force.
const View& CurrentView();
/// The device pixel edge at `twips` from `origin` (a device pixel position).
int Edge(double origin, double twips);
/// A rectangle in twips from a device-pixel origin, edges rounded by Edge.
PxRect PixelRect(double originX, double originY, double left, double top, double width,
                 double height);

/// Where control `c` shows on the surface now: its rectangle clipped by its containers;
/// empty when it or a container is hidden.
PxRect ControlRect(const Control& c);
/// The unclipped rectangle of `c` (text is laid out in it).
PxRect FullRect(const Control& c);
/// Where board image `index` lies on the surface (visible or not).
PxRect TileRect(int index);
/// The board's images as a grid (checked once a change, kept meanwhile).
const TileGrid& BoardGrid();
/// The visible board image under a device pixel, or -1.
int TileAtPixel(double x, double y);

/// A control's record changed: at the next flush, what it showed and what it shows now are
/// repainted, unless it looks as it did and lies where it did.
void ControlChanged(const Control& c);
/// A control goes away: it is no longer held for the next flush.
void ForgetControl(const Control& c);
/// Marks an area for repainting.
void Damage(const PxRect& area);
/// Marks the whole surface for repainting.
void DamageAll();
/// Takes in the board's held-back changes, then passes every area marked since the last call
/// to the host's Invalidate, merged into at most MaxDamageRects rectangles.
void FlushDamage();
/// Beyond this many rectangles, one rectangle around them all is repainted instead.
inline constexpr std::size_t MaxDamageRects = 64;
/// Forgets what was shown (a new program run on the in-memory host).
void ResetDamage();

} // namespace tk
