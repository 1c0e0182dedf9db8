"""Pixel-art toolkit for the move animations: a low-resolution canvas, a
posable fighter drawn from a stick skeleton, particles and a tiny font.

Frames are drawn at W x H and enlarged SCALE times with nearest-neighbour, so
every art pixel becomes a crisp block.
"""

import math

from PIL import Image, ImageDraw

W, H = 96, 64
SCALE = 4
FLOOR = 56

BG_TOP = (11, 16, 32)
BG_BOTTOM = (23, 34, 53)
FLOOR_LINE = (48, 69, 100)
OUTLINE = (6, 8, 16)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c)


_BACKDROP = None


def backdrop():
    """The shared dark stage: banded gradient, a few stars and the floor."""
    global _BACKDROP
    if _BACKDROP is None:
        img = Image.new("RGB", (W, H))
        d = ImageDraw.Draw(img)
        bands = 6
        for y in range(H):
            t = min(y / FLOOR, 1.0)
            d.line([(0, y), (W, y)], fill=mix(BG_TOP, BG_BOTTOM, int(t * bands) / bands))
        for i in range(14):  # fixed star field
            x, y = (i * 37 + 11) % W, (i * 23 + 5) % (FLOOR - 20)
            d.point((x, y), fill=(40, 56, 86) if i % 3 else (70, 90, 130))
        d.rectangle([0, FLOOR, W, H], fill=(16, 22, 38))
        d.line([(0, FLOOR), (W, FLOOR)], fill=FLOOR_LINE)
        for x in range(0, W, 8):
            d.point((x + 4, FLOOR + 3), fill=(30, 42, 64))
        _BACKDROP = img
    return _BACKDROP.copy()


def new_frame():
    """A fresh copy of the stage and a pen to draw on it."""
    img = backdrop()
    return img, ImageDraw.Draw(img)


# -------------------------------------------------------------------- fighter

class Look:
    """Colours of one fighter."""

    def __init__(self, body, trim, skin=(224, 172, 128), hair=(40, 28, 24), arms=None, legs=None,
                 mask=None):
        self.body = body          # torso colour
        self.trim = trim          # belt and headband
        self.skin = skin
        self.hair = hair
        self.arms = arms or body  # sleeves (skin for bare arms)
        self.legs = legs or body
        self.mask = mask          # face cover colour, if any


LENGTHS = {"torso": 10, "upper_arm": 6, "forearm": 6, "thigh": 7, "shin": 8, "head": 3}

STANCE = dict(torso=172, ua_f=40, fa_f=135, ua_b=25, fa_b=115, th_f=25, sh_f=5, th_b=-25, sh_b=-8)


def pose(base=STANCE, **changes):
    p = dict(base)
    p.update(changes)
    return p


def blend(p1, p2, t):
    return {k: lerp(p1[k], p2[k], t) for k in p1}


def _toward(x, y, angle, length, facing):
    """Point at length from (x, y); angle 0 points down, 90 forward, 180 up."""
    a = math.radians(angle)
    return x + math.sin(a) * length * facing, y + math.cos(a) * length


def joints(p, hip, facing=1):
    hx, hy = hip
    L = LENGTHS
    neck = _toward(hx, hy, p["torso"], L["torso"], facing)
    head = _toward(neck[0], neck[1], p["torso"], L["head"] + 1, facing)
    out = {"hip": (hx, hy), "neck": neck, "head": head}
    shoulder = _toward(hx, hy, p["torso"], L["torso"] - 2, facing)
    for side in ("f", "b"):
        elbow = _toward(*shoulder, p["ua_" + side], L["upper_arm"], facing)
        hand = _toward(*elbow, p["fa_" + side], L["forearm"], facing)
        knee = _toward(hx, hy, p["th_" + side], L["thigh"], facing)
        foot = _toward(*knee, p["sh_" + side], L["shin"], facing)
        out.update({"shoulder": shoulder, "elbow_" + side: elbow, "hand_" + side: hand,
                    "knee_" + side: knee, "foot_" + side: foot})
    return out


def grounded_hip(p, x, facing=1):
    """Hip position that puts the lower foot on the floor."""
    j = joints(p, (x, 0), facing)
    lowest = max(j["foot_f"][1], j["foot_b"][1])
    return x, FLOOR - lowest


def _limb(d, pts, colour, width):
    pts = [(round(x), round(y)) for x, y in pts]
    d.line(pts, fill=colour, width=width)
    r = (width - 1) / 2
    for x, y in pts:
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def draw_fighter(img, look, p, hip, facing=1, tint=None, tint_amount=0.0):
    """Draw a fighter: back limbs, torso, head, front limbs, each outlined."""
    d = ImageDraw.Draw(img)
    j = joints(p, hip, facing)

    def c(col):
        return mix(col, tint, tint_amount) if tint else col

    back = 0.7
    parts = [
        ("leg", [j["hip"], j["knee_b"], j["foot_b"]], shade(look.legs, back), 4),
        ("arm", [j["shoulder"], j["elbow_b"], j["hand_b"]], shade(look.arms, back), 3),
        ("torso", [j["hip"], j["neck"]], look.body, 5),
        ("leg", [j["hip"], j["knee_f"], j["foot_f"]], look.legs, 4),
        ("arm", [j["shoulder"], j["elbow_f"], j["hand_f"]], look.arms, 3),
    ]
    for _, pts, _, width in parts:
        _limb(d, pts, OUTLINE, width + 2)
    hx, hy = j["head"]
    d.ellipse([hx - 4, hy - 4, hx + 4, hy + 4], fill=OUTLINE)
    for name, pts, colour, width in parts:
        _limb(d, pts, c(colour), width)
        if name == "torso":
            # belt across the hip and the head with hair and band
            bx, by = j["hip"]
            d.rectangle([round(bx) - 2, round(by) - 1, round(bx) + 2, round(by)], fill=c(look.trim))
            d.ellipse([hx - 3, hy - 3, hx + 3, hy + 3], fill=c(look.skin))
            d.chord([hx - 3, hy - 3, hx + 3, hy + 3], 180, 360, fill=c(look.hair))
            if look.mask:
                d.rectangle([round(hx) - 3, round(hy), round(hx) + 3, round(hy) + 3], fill=c(look.mask))
            eye_x = round(hx + 1.5 * facing)
            d.point((eye_x, round(hy)), fill=OUTLINE)
            d.line([(round(hx) - 3, round(hy) - 1), (round(hx) + 3, round(hy) - 1)], fill=c(look.trim))
            d.point((round(hx) - 4 * facing, round(hy)), fill=c(look.trim))
            d.point((round(hx) - 5 * facing, round(hy) + 1), fill=c(look.trim))
    # fists and feet
    for key in ("hand_b", "hand_f"):
        x, y = j[key]
        d.rectangle([round(x) - 1, round(y) - 1, round(x) + 1, round(y) + 1], fill=c(look.skin))
    return j


# ------------------------------------------------------------------ particles

def glow(d, x, y, radii_colours):
    """Concentric discs, outermost first: [(radius, colour), ...]."""
    for r, col in radii_colours:
        d.ellipse([x - r, y - r, x + r, y + r], fill=col)


def sparkle(d, x, y, colour, size=1):
    x, y = round(x), round(y)
    d.point((x, y), fill=colour)
    for k in range(1, size + 1):
        for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
            d.point((x + dx, y + dy), fill=colour)


def crystal(d, x, y, h, colour, edge):
    """An ice spike: a tall diamond with a lit edge."""
    x, y = round(x), round(y)
    w = max(1, h // 3)
    d.polygon([(x, y - h), (x + w, y - h // 3), (x, y), (x - w, y - h // 3)], fill=colour)
    d.line([(x, y - h), (x - w, y - h // 3)], fill=edge)


# ----------------------------------------------------------------------- font

_GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def text(img, s, x, y, colour, shadow=OUTLINE):
    """Draw capital letters in a 5x7 pixel font; returns the text width."""
    d = ImageDraw.Draw(img)
    cx = x
    for ch in s:
        rows = _GLYPHS[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "1":
                    d.point((cx + rx + 1, y + ry + 1), fill=shadow)
                    d.point((cx + rx, y + ry), fill=colour)
        cx += 6
    return cx - x - 1


def text_width(s):
    return len(s) * 6 - 1


# ---------------------------------------------------------------------- files

def enlarge(img):
    return img.resize((W * SCALE, H * SCALE), Image.NEAREST)


def save_gif(frames, delays, path, colours=48):
    """One shared palette for all frames, real delays, loops forever."""
    if not 12 <= len(frames) <= 40 or min(delays) < 20:
        raise ValueError(f"{path}: {len(frames)} frames, delays {min(delays)}..{max(delays)} ms")
    strip = Image.new("RGB", (W, H * len(frames)))
    for i, f in enumerate(frames):
        strip.paste(f, (0, H * i))
    palette = strip.quantize(colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    indexed = [enlarge(f).quantize(palette=palette, dither=Image.Dither.NONE) for f in frames]
    indexed[0].save(path, save_all=True, append_images=indexed[1:], duration=list(delays), loop=0,
                    optimize=False, disposal=1)


def save_jpg(frame, path, quality=88):
    enlarge(frame).save(path, quality=quality, subsampling=0, optimize=True)
