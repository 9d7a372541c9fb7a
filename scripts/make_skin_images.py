#!/usr/bin/env python3
"""Draws the skin's images (and the program's icons) as anti-aliased PNGs.

Every image is drawn twice: "name.png" at its size in density-independent
points and "name@2x.png" at twice that, from the same vector shapes, so the
skin stays sharp at 192 DPI. Run from anywhere; the PNGs are written under
x/resources/skin and committed. Python standard library only.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN_DIR = os.path.join(ROOT, "x", "resources", "skin")
ICON_DIR = os.path.join(SKIN_DIR, "PlayControlIcons")


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of bytearrays, each width*4 bytes, top row first."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- colours

def rgb(hex_text, alpha=1.0):
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


WHITE = (1.0, 1.0, 1.0, 1.0)


# ---------------------------------------------------------------- shapes
# Signed distances in points (negative inside); the canvas samples them at
# pixel centres and turns one device pixel around the edge into coverage.

def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sd(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r
    return sd


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def outline(shape, width):
    """A stroke of `width` centred on the shape's edge."""
    return lambda x, y: abs(shape(x, y)) - width / 2


def inner_outline(shape, width):
    """A stroke of `width` just inside the shape's edge."""
    return lambda x, y: max(shape(x, y), -(shape(x, y) + width))


def polyline(points, width):
    """Round-capped strokes through the points."""
    segments = list(zip(points, points[1:]))

    def sd(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - width / 2
    return sd


def convex_polygon(points, rounding=0.0):
    """Points in clockwise order on screen (y down); optional corner rounding."""
    edges = []
    n = len(points)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        length = math.hypot(bx - ax, by - ay)
        nx, ny = (by - ay) / length, -(bx - ax) / length  # outward for clockwise on screen
        edges.append((ax, ay, nx, ny))

    def sd(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges) - rounding
    return sd


def arc(cx, cy, r, start_deg, end_deg, width):
    """A round-capped stroke along a circle from start to end angle (degrees, clockwise on screen)."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def inside_sweep(x, y):
        a = math.atan2(y - cy, x - cx)
        rel = (a - a0) % (2 * math.pi)
        return rel <= (a1 - a0) % (2 * math.pi)

    def sd(x, y):
        if inside_sweep(x, y):
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return sd


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def offset(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied RGBA in floats, `size` points drawn at `scale` pixels per point."""

    def __init__(self, width, height, scale):
        self.w, self.h, self.scale = width * scale, height * scale, scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    def _paint(self, alpha_at, color_at):
        s = self.scale
        for j in range(self.h):
            y = (j + 0.5) / s
            for i in range(self.w):
                x = (i + 0.5) / s
                a = alpha_at(x, y)
                if a <= 0.0:
                    continue
                r, g, b, ca = color_at(x, y)
                a *= ca
                p = self.px[j * self.w + i]
                keep = 1.0 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep

    def fill(self, shape, color):
        """`color` is an RGBA tuple or a function of (x, y) giving one."""
        s = self.scale
        color_at = color if callable(color) else (lambda x, y: color)
        self._paint(lambda x, y: min(1.0, max(0.0, 0.5 - shape(x, y) * s)), color_at)

    def shadow(self, shape, blur, strength, color=(0.0, 0.0, 0.0, 1.0)):
        """A soft shadow falling off over `blur` points outside the shape."""
        def alpha(x, y):
            d = shape(x, y)
            if d <= 0:
                return strength
            t = min(1.0, d / blur)
            return strength * (1 - t) * (1 - t)
        self._paint(alpha, lambda x, y: color)

    def save(self, path):
        rows = []
        for j in range(self.h):
            row = bytearray()
            for i in range(self.w):
                r, g, b, a = self.px[j * self.w + i]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))
            rows.append(row)
        write_png(path, self.w, self.h, rows)


def vertical_gradient(top, bottom, y0, y1):
    def color(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return color


# ---------------------------------------------------------------- palette (matches skin.tb.txt)

PANEL = "#161b21"
PANEL_BORDER = "#2b333d"
ACTIVE_BORDER = "#3f5a74"
FIELD = "#0d1115"
FIELD_BORDER = "#2e3742"
ACCENT = "#4fa3e0"
ICON = "#aab4c0"


# ---------------------------------------------------------------- images
# Each maker draws on a canvas of the image's size in points.

def window_frame(border):
    def draw(c):
        body = rounded_rect(8, 8, 40, 40, 6)
        c.shadow(offset(body, 0, 2), 8, 0.5)
        c.fill(body, rgb(PANEL))
        c.fill(inner_outline(body, 1), rgb(border))
    return (48, 48), draw


def title_bar(c):
    bar = rounded_rect(0.5, 0.5, 15.5, 15.5, 4)
    c.fill(bar, vertical_gradient(rgb("#252d37"), rgb("#1f262f"), 0, 16))
    c.fill(inner_outline(bar, 1), rgb("#2c353f"))


def close_cross(color, disc=None):
    def draw(c):
        if disc:
            c.fill(circle(8, 8, 7.5), rgb(disc))
        c.fill(union(polyline([(5, 5), (11, 11)], 1.6), polyline([(11, 5), (5, 11)], 1.6)), rgb(color))
    return (16, 16), draw


def resizer_grip(c):
    for k in (0, 1, 2):
        start = 4 + 3.5 * k
        c.fill(polyline([(start, 12.5), (12.5, start)], 1.2), rgb("#5b6673"))


def popup_frame(c):
    body = rounded_rect(6, 6, 30, 30, 4)
    c.shadow(offset(body, 0, 2), 6, 0.55)
    c.fill(body, rgb("#1d242c"))
    c.fill(inner_outline(body, 1), rgb("#36414d"))


def button(top, bottom, border):
    def draw(c):
        body = rounded_rect(0.5, 0.5, 15.5, 15.5, 4)
        c.fill(body, vertical_gradient(rgb(top), rgb(bottom), 0, 16))
        c.fill(inner_outline(body, 1), rgb(border))
    return (16, 16), draw


def soft_rect(alpha):
    def draw(c):
        c.fill(rounded_rect(0.5, 0.5, 15.5, 15.5, 4), (1, 1, 1, alpha))
    return (16, 16), draw


def white_rounded(size, radius):
    def draw(c):
        c.fill(rounded_rect(0, 0, size, size, radius), WHITE)
    return (size, size), draw


def checkbox(border, fill):
    def draw(c):
        box = rounded_rect(1, 1, 17, 17, 3.5)
        c.fill(box, rgb(fill))
        c.fill(inner_outline(box, 1.5), rgb(border))
    return (18, 18), draw


def checkbox_on(c):
    c.fill(rounded_rect(1, 1, 17, 17, 3.5), WHITE)


def check_mark(c):
    c.fill(polyline([(4.6, 9.4), (7.6, 12.3), (13.4, 5.8)], 2.2), WHITE)


def radio(border, fill):
    def draw(c):
        ring = circle(9, 9, 8)
        c.fill(ring, rgb(fill))
        c.fill(inner_outline(ring, 1.5), rgb(border))
    return (18, 18), draw


def radio_on(c):
    c.fill(circle(9, 9, 8), WHITE)


def radio_dot(c):
    c.fill(circle(9, 9, 3.5), WHITE)


def field(border):
    def draw(c):
        body = rounded_rect(0.5, 0.5, 15.5, 15.5, 4)
        c.fill(body, rgb(FIELD))
        c.fill(inner_outline(body, 1), rgb(border))
    return (16, 16), draw


def chevron_down(c):
    c.fill(polyline([(3, 4.5), (6, 7.5), (9, 4.5)], 1.6), WHITE)


def chevron_right(c):
    c.fill(polyline([(4.5, 3), (7.5, 6), (4.5, 9)], 1.6), WHITE)


def section_header(fill, border):
    def draw(c):
        body = rounded_rect(0.5, 0.5, 15.5, 15.5, 4)
        c.fill(body, rgb(fill))
        c.fill(inner_outline(body, 1), rgb(border))
    return (16, 16), draw


def slider_handle(fill, ring):
    def draw(c):
        disc = circle(9, 9, 7.5)
        c.shadow(offset(disc, 0, 1), 2, 0.5)
        c.fill(disc, rgb(fill))
        c.fill(inner_outline(disc, 1.5 if ring != fill else 1), rgb(ring))
    return (18, 18), draw


def time_handle(fill, ring):
    def draw(c):
        pill = rounded_rect(2, 1, 12, 23, 5)
        c.shadow(offset(pill, 0, 1), 2, 0.5)
        c.fill(pill, rgb(fill))
        c.fill(inner_outline(pill, 1), rgb(ring))
    return (14, 24), draw


def finger(pressed):
    def draw(c):
        disc = circle(24, 24, 21)
        c.fill(disc, (1, 1, 1, 0.3 if pressed else 0.08))
        c.fill(inner_outline(disc, 3 if pressed else 2.5), (1, 1, 1, 0.95))
    return (48, 48), draw


def see_through_frame(c):
    body = rounded_rect(0.5, 0.5, 23.5, 23.5, 6)
    c.fill(inner_outline(body, 1), rgb(FIELD_BORDER))


def well(c):
    body = rounded_rect(0.5, 0.5, 23.5, 23.5, 6)
    c.fill(body, rgb(FIELD))
    c.fill(inner_outline(body, 1), rgb("#252d36"))


def white_circle(c):
    c.fill(circle(32, 32, 30), WHITE)


def icon_play(c):
    c.fill(convex_polygon([(22, 14), (52, 32), (22, 50)], rounding=3), WHITE)


def icon_pause(c):
    c.fill(union(rounded_rect(16, 14, 27, 50, 3), rounded_rect(37, 14, 48, 50, 3)), WHITE)


def repeat_symbol():
    loop = arc(32, 32, 17, -60, 250, 5)
    angle = math.radians(250)
    tip_x, tip_y = 32 + 17 * math.cos(angle), 32 + 17 * math.sin(angle)
    # Arrow head at the loop's end, pointing on into the gap.
    tx, ty = -math.sin(angle), math.cos(angle)  # tangent
    nx, ny = math.cos(angle), math.sin(angle)   # outward normal
    head = convex_polygon([
        (tip_x + tx * 9, tip_y + ty * 9),
        (tip_x - nx * 9 - tx * 2, tip_y - ny * 9 - ty * 2),
        (tip_x + nx * 9 - tx * 2, tip_y + ny * 9 - ty * 2),
    ], rounding=1)
    return union(loop, head)


def icon_repeat(c):
    c.fill(repeat_symbol(), WHITE)


def icon_no_repeat(c):
    strike = polyline([(14, 50), (50, 14)], 5)
    gap = polyline([(14, 50), (50, 14)], 12)
    c.fill(subtract(repeat_symbol(), gap), (1, 1, 1, 0.55))
    c.fill(strike, WHITE)


def plain(size, draw):
    return size, draw


IMAGES = {
    # windows
    "window.png": window_frame(PANEL_BORDER),
    "window_active.png": window_frame(ACTIVE_BORDER),
    "title.png": plain((16, 16), title_bar),
    "close.png": close_cross(ICON),
    "close_hover.png": close_cross("#ffffff", disc="#c2454c"),
    "close_pressed.png": close_cross("#ffffff", disc="#8f3237"),
    "resizer.png": plain((14, 14), resizer_grip),
    "popup.png": plain((36, 36), popup_frame),
    # buttons
    "button.png": button("#2c3540", "#252d36", "#3a4552"),
    "button_hover.png": button("#34404c", "#2c3540", "#4b596a"),
    "button_pressed.png": button("#1d242b", "#20272f", "#3a4552"),
    "button_focus.png": button("#2c3540", "#252d36", ACCENT),
    "soft_hover.png": soft_rect(0.07),
    "soft_pressed.png": soft_rect(0.14),
    "checkbox.png": checkbox("#5a6676", "#12171c"),
    "checkbox_hover.png": checkbox("#7d8a99", "#161c22"),
    "checkbox_on.png": plain((18, 18), checkbox_on),
    "check.png": plain((18, 18), check_mark),
    "radio.png": radio("#5a6676", "#12171c"),
    "radio_hover.png": radio("#7d8a99", "#161c22"),
    "radio_on.png": plain((18, 18), radio_on),
    "radio_dot.png": plain((18, 18), radio_dot),
    # text fields, lists and menus
    "field.png": field(FIELD_BORDER),
    "field_focus.png": field(ACCENT),
    "rounded.png": white_rounded(16, 4),
    "arrow_down.png": plain((12, 12), chevron_down),
    "arrow_right.png": plain((12, 12), chevron_right),
    # containers
    "header.png": section_header("#1b2128", "#262e38"),
    "header_hover.png": section_header("#212832", "#303a46"),
    "bar.png": white_rounded(10, 4),
    "pill.png": white_rounded(8, 3),
    "handle.png": slider_handle("#dfe5ec", "#9aa6b3"),
    "handle_hover.png": slider_handle("#ffffff", "#b8c2cd"),
    "handle_focus.png": slider_handle("#dfe5ec", ACCENT),
    "handle_pressed.png": slider_handle(ACCENT, "#8cc6f0"),
    # program elements
    "time_handle.png": time_handle("#dfe5ec", "#9aa6b3"),
    "time_handle_hover.png": time_handle("#ffffff", "#b8c2cd"),
    "time_handle_pressed.png": time_handle(ACCENT, "#8cc6f0"),
    "finger.png": finger(False),
    "finger_pressed.png": finger(True),
    "frame.png": plain((24, 24), see_through_frame),
    "well.png": plain((24, 24), well),
    "cell.png": white_rounded(8, 2),
}

# White on transparency, so the program's tint shows.
OTHER_IMAGES = {
    os.path.join(SKIN_DIR, "rx_circle.png"): ((64, 64), white_circle),
    os.path.join(ICON_DIR, "Icon_play.png"): ((64, 64), icon_play),
    os.path.join(ICON_DIR, "Icon_pause.png"): ((64, 64), icon_pause),
    os.path.join(ICON_DIR, "Icon_repeat.png"): ((64, 64), icon_repeat),
    os.path.join(ICON_DIR, "Icon_no_repeat.png"): ((64, 64), icon_no_repeat),
}


def render(path, size, draw):
    for scale, suffix in ((1, ""), (2, "@2x")):
        canvas = Canvas(size[0], size[1], scale)
        draw(canvas)
        stem, ext = os.path.splitext(path)
        canvas.save(stem + suffix + ext)


def main():
    jobs = [(os.path.join(SKIN_DIR, name), size, draw) for name, (size, draw) in IMAGES.items()]
    jobs += [(path, size, draw) for path, (size, draw) in OTHER_IMAGES.items()]
    for path, size, draw in jobs:
        render(path, size, draw)
        print(os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
