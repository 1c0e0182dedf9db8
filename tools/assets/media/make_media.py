"""Draws the move animations (GIF) and stills (JPEG) of the trainer.

Usage: make_media.py OUT_DIR
Each scene is drawn frame by frame at low resolution with pixel.py and saved
enlarged. Random details come from fixed seeds, so every run gives the same
files.
"""

import math
import random
import sys
from pathlib import Path

from PIL import Image

import pixel as P
from pixel import FLOOR, W, blend, pose

GI = P.Look(body=(236, 236, 228), trim=(210, 40, 40))
NINJA = P.Look(body=(60, 120, 220), trim=(20, 40, 90), legs=(48, 98, 188), mask=(60, 120, 220),
               hair=(40, 90, 170))
MONK = P.Look(body=(224, 172, 128), trim=(200, 30, 30), legs=(88, 88, 112))
RIVAL = P.Look(body=(150, 140, 100), trim=(90, 60, 40), legs=(110, 100, 70), hair=(70, 50, 30))

PUSH = pose(torso=160, ua_f=95, fa_f=92, ua_b=88, fa_b=92, th_f=40, sh_f=12, th_b=-42, sh_b=-28)
CHARGE = pose(torso=166, ua_f=-25, fa_f=70, ua_b=-35, fa_b=60, th_f=35, sh_f=8, th_b=-35, sh_b=-20)
CROUCH = pose(torso=150, ua_f=20, fa_f=160, ua_b=10, fa_b=140, th_f=80, sh_f=-15, th_b=20, sh_b=-60)
UPPERCUT = pose(torso=178, ua_f=172, fa_f=178, ua_b=20, fa_b=90, th_f=95, sh_f=5, th_b=-8, sh_b=-12)
SPIN = pose(torso=180, ua_f=100, fa_f=100, ua_b=-100, fa_b=-100, th_f=92, sh_f=92, th_b=-10, sh_b=40)
FLY = pose(torso=215, ua_f=150, fa_f=200, ua_b=250, fa_b=200, th_f=92, sh_f=92, th_b=60, sh_b=-40)
KNEEL = pose(torso=125, ua_f=35, fa_f=10, ua_b=25, fa_b=5, th_f=85, sh_f=0, th_b=-50, sh_b=-90)
DIZZY = pose(torso=185, ua_f=20, fa_f=40, ua_b=-10, fa_b=-20, th_f=15, sh_f=0, th_b=-15, sh_b=-5)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def ease(t):
    return 0.5 - 0.5 * math.cos(math.pi * max(0.0, min(1.0, t)))


def flame(d, x, y, r, hot, warm, core=(255, 250, 220)):
    P.glow(d, x, y, [(r + 1, P.shade(hot, 0.75)), (r, hot), (max(r - 1, 1), warm), (max(r - 2, 0), core)])


def impact(d, x, y, size, colour, core=(255, 255, 255)):
    for k in range(8):
        a = k * math.pi / 4 + 0.3
        length = size if k % 2 else size * 0.55
        d.line([(x, y), (x + math.cos(a) * length, y + math.sin(a) * length)], fill=colour)
    P.sparkle(d, x, y, core, 1)


# ---------------------------------------------------------------------- scenes

def hadouken():
    rng = random.Random(101)
    outer, mid = hex_rgb("#7a5cff"), hex_rgb("#38c8ff")
    frames, delays = [], []
    ball_x = ball_y = None
    for i in range(28):
        img, d = P.new_frame()
        if i < 4:
            p = pose(torso=172 + (i % 2))
        elif i < 10:
            p = blend(P.STANCE, CHARGE, ease((i - 4) / 4))
        elif i < 13:
            p = blend(CHARGE, PUSH, ease((i - 9) / 2))
        elif i < 22:
            p = PUSH
        else:
            p = blend(PUSH, P.STANCE, ease((i - 21) / 5))
        j = P.draw_fighter(img, GI, p, P.grounded_hip(p, 18))
        hands = ((j["hand_f"][0] + j["hand_b"][0]) / 2, (j["hand_f"][1] + j["hand_b"][1]) / 2)
        if 5 <= i < 12:  # energy gathering between the palms
            r = 1 + (i - 5) // 2
            for _ in range(5):
                a = rng.uniform(0, 2 * math.pi)
                dist = rng.uniform(4, 10) * (12 - i) / 7
                P.sparkle(d, hands[0] + math.cos(a) * dist, hands[1] + math.sin(a) * dist, mid, 0)
            P.glow(d, hands[0], hands[1], [(r + 1, outer), (r, mid), (max(r - 1, 0), (240, 250, 255))])
        if i == 12:  # released: the ball keeps the height of the palms
            ball_x, ball_y = hands[0] + 4, hands[1]
        if ball_x is not None:
            y = ball_y
            flick = i % 2
            for k, (back, rad) in enumerate(((12, 2), (8, 3), (4, 4))):
                P.glow(d, ball_x - back, y + (k - 1) * flick, [(rad, P.shade(outer, 0.5 + 0.15 * k))])
            d.ellipse([ball_x - 8, y - 6 - flick, ball_x + 7, y + 6 + flick], fill=outer)
            d.ellipse([ball_x - 6, y - 4, ball_x + 6, y + 4], fill=mid)
            d.ellipse([ball_x - 3 + flick, y - 2, ball_x + 4, y + 2], fill=(240, 250, 255))
            for _ in range(4):
                P.sparkle(d, ball_x - rng.uniform(4, 18), y + rng.uniform(-7, 7),
                          rng.choice([mid, (240, 250, 255), outer]), rng.choice([0, 1]))
            ball_x += 6
        frames.append(img)
        delays.append(90 if i < 4 else 70)
    return frames, delays


def shoryuken():
    rng = random.Random(202)
    hot, warm = hex_rgb("#ff765a"), hex_rgb("#ffe066")
    frames, delays, trail = [], [], []
    for i in range(26):
        img, d = P.new_frame()
        x0 = 30
        if i < 4:
            p, hip = P.STANCE, P.grounded_hip(P.STANCE, x0)
        elif i < 8:
            p = blend(P.STANCE, CROUCH, ease((i - 3) / 4))
            hip = P.grounded_hip(p, x0 + (i - 4))
        elif i < 16:
            t = ease((i - 8) / 7)
            p = blend(CROUCH, UPPERCUT, min(1.0, (i - 7) / 3))
            gx, gy = P.grounded_hip(p, x0 + 4)
            hip = (gx + 12 * t, gy - 13 * t)
        elif i < 19:
            p = UPPERCUT
            gx, gy = P.grounded_hip(p, x0 + 4)
            hip = (gx + 12, gy - 13 + (i - 16))
        else:
            t = ease((i - 18) / 6)
            p = blend(UPPERCUT, P.STANCE, t)
            gx, gy = P.grounded_hip(p, x0 + 16)
            hip = (gx, gy - 10 * (1 - t))
        # flames follow the rising fist and burn out over a few frames
        trail = [(x, y, age + 1) for x, y, age in trail if age < (5 if i < 17 else 2)]
        for x, y, age in trail:
            flame(d, x + rng.uniform(-1, 1), y - age, max(1, 4 - age), hot, warm)
        j = P.draw_fighter(img, GI, p, hip)
        if 8 <= i < 17:
            fx, fy = j["hand_f"]
            trail.append((fx, fy + 2, 0))
            flame(d, fx, fy - 1, 3 + i % 2, hot, warm)
            for _ in range(3):
                P.sparkle(d, fx + rng.uniform(-6, 6), fy + rng.uniform(-3, 10), warm, 0)
        if i == 15:
            impact(d, j["hand_f"][0] + 2, j["hand_f"][1] - 3, 7, warm)
        frames.append(img)
        delays.append(90 if i < 4 else (60 if 8 <= i < 16 else 80))
    return frames, delays


def hurricane_kick():
    rng = random.Random(303)
    violet, cyan = hex_rgb("#c76bff"), hex_rgb("#4cc9ff")
    frames, delays = [], []
    for i in range(24):
        img, d = P.new_frame()
        if i < 3:
            p = blend(P.STANCE, CROUCH, i / 3)
            hip = P.grounded_hip(p, 20)
            facing = 1
        elif i < 20:
            t = (i - 3) / 16
            p = SPIN
            gx, gy = P.grounded_hip(P.STANCE, 20)
            hip = (20 + 50 * t, gy - 12 * math.sin(math.pi * min(1.0, t * 1.15)) - 4)
            facing = 1 if (i // 2) % 2 == 0 else -1
            angle = (i - 3) * 70
            for k, colour in enumerate((violet, cyan)):
                start = (angle + k * 180) % 360
                box = [hip[0] - 17, hip[1] - 6, hip[0] + 17, hip[1] + 6]
                d.arc(box, start, start + 120, fill=colour, width=1)
                box2 = [hip[0] - 14, hip[1] - 12, hip[0] + 14, hip[1] + 0]
                d.arc(box2, (start + 60) % 360, (start + 150) % 360, fill=P.shade(colour, 0.7))
            for _ in range(3):
                P.sparkle(d, hip[0] - rng.uniform(8, 22), hip[1] + rng.uniform(-8, 6),
                          rng.choice([violet, cyan]), 0)
        else:
            t = ease((i - 19) / 4)
            p = blend(CROUCH, P.STANCE, t)
            hip = P.grounded_hip(p, 70)
            facing = 1
        j = P.draw_fighter(img, GI, p, hip, facing)
        if 3 <= i < 20 and i % 4 in (0, 1):
            fx, fy = j["foot_f"]
            impact(d, fx + 2 * facing, fy, 4, cyan)
        frames.append(img)
        delays.append(60 if 3 <= i < 20 else 90)
    return frames, delays


def subzero_fatality():
    rng = random.Random(404)
    ice, pale = hex_rgb("#63dcff"), hex_rgb("#bfdfff")
    red = (230, 40, 40)
    frames, delays = [], []
    shards = []
    rival_x = 72
    for i in range(36):
        img, d = P.new_frame()
        # the frost at the rival's feet grows while the freeze takes hold
        frost = max(0, min(i - 6, 10))
        for k in range(frost):
            P.crystal(d, rival_x - 10 + k * 2, FLOOR, 2 + (k * 7) % 5, ice, pale)
        ninja_pose = PUSH if 3 <= i < 16 else P.STANCE
        if 0 < i < 3:
            ninja_pose = blend(P.STANCE, PUSH, i / 3)
        jn = P.draw_fighter(img, NINJA, ninja_pose, P.grounded_hip(ninja_pose, 20))
        if 4 <= i < 16:  # the freezing stream
            hx, hy = jn["hand_f"]
            for k in range(14):
                t = (k + (i % 3) / 3) / 14
                x = hx + 3 + (rival_x - 8 - hx) * t
                y = hy + math.sin(t * 9 + i) * 2
                P.sparkle(d, x, y, pale if k % 3 == 0 else ice, 1 if k % 4 == 0 else 0)
        if i < 22:
            freeze = min(1.0, max(0.0, (i - 6) / 9))
            sway = 0 if freeze > 0.3 else (i % 4 in (1, 2)) * 1
            rp = pose(DIZZY, torso=185 - 4 * freeze)
            hip = P.grounded_hip(rp, rival_x + sway, -1)
            jr = P.draw_fighter(img, RIVAL, rp, hip, -1, tint=(150, 220, 255), tint_amount=freeze * 0.85)
            if freeze >= 1.0:
                for k in range(2):
                    P.sparkle(d, rival_x + rng.uniform(-5, 5), hip[1] - rng.uniform(0, 22), (255, 255, 255), 1)
            if 17 <= i < 22:  # cracks run through the frozen body
                cx, cy = jr["neck"]
                pts = [(cx, cy)]
                for _ in range(i - 16):
                    px, py = pts[-1]
                    pts.append((px + rng.uniform(-3, 3), py + rng.uniform(2, 5)))
                d.line(pts, fill=(255, 255, 255))
            if i == 21:
                for name in ("head", "neck", "hip", "hand_f", "hand_b", "knee_f", "knee_b",
                             "foot_f", "foot_b", "elbow_f", "elbow_b"):
                    x, y = jr[name]
                    for _ in range(2):
                        shards.append([x, y, rng.uniform(-2.5, 2.5), rng.uniform(-3.5, -0.5),
                                       rng.choice([ice, pale, (150, 220, 255)]), rng.randint(1, 2)])
        if i == 22:
            impact(d, rival_x, FLOOR - 16, 14, pale)
        for s in shards:  # flying pieces with gravity, settling on the floor
            x, y, vx, vy, colour, size = s
            d.polygon([(x, y - size), (x + size, y), (x, y + size), (x - size, y)], fill=colour)
            if i >= 22:
                s[0], s[1], s[3] = x + vx, min(FLOOR - size, y + vy), vy + 0.6
                if s[1] >= FLOOR - size:
                    s[2] *= 0.5
        if i >= 25:
            word = "FATALITY"
            colour = (255, 255, 255) if i in (25, 27) else red
            P.text(img, word, (W - P.text_width(word)) // 2, 8, colour)
        frames.append(img)
        delays.append(200 if i == 35 else (60 if 21 <= i < 28 else 80))
    return frames, delays


def subzero_ice_ball():
    rng = random.Random(505)
    ice, pale = hex_rgb("#63dcff"), hex_rgb("#bfdfff")
    img, d = P.new_frame()
    for k in range(30):  # frost trail between the palm and the ball
        t = k / 30
        P.sparkle(d, 30 + t * 30 + rng.uniform(-1, 1), 31 + rng.uniform(-4, 4) * (1 - t),
                  pale if k % 2 else ice, 0)
    P.draw_fighter(img, NINJA, PUSH, P.grounded_hip(PUSH, 16))
    bx, by = 64, 32
    for k in range(8):
        a = k * math.pi / 4
        d.line([(bx, by), (bx + math.cos(a) * 11, by + math.sin(a) * 11)], fill=P.shade(ice, 0.8))
    P.glow(d, bx, by, [(9, P.shade(ice, 0.6)), (7, ice), (5, pale), (2, (255, 255, 255))])
    for k in range(6):
        a = k * math.pi / 3 + 0.4
        P.crystal(d, bx + math.cos(a) * 6, by + math.sin(a) * 6 + 3, 5, pale, (255, 255, 255))
    for _ in range(24):
        P.sparkle(d, bx + rng.uniform(-20, 18), by + rng.uniform(-16, 16),
                  rng.choice([ice, pale, (255, 255, 255)]), rng.choice([0, 0, 1]))
    return img


def subzero_ice_floor():
    rng = random.Random(606)
    ice, pale = hex_rgb("#63dcff"), hex_rgb("#bfdfff")
    frames, delays = [], []
    spikes = [(x, rng.randint(3, 8)) for x in range(30, W, 5)]
    for i in range(24):
        img, d = P.new_frame()
        if i < 5:
            p = blend(P.STANCE, KNEEL, ease(i / 4))
        elif i < 20:
            p = KNEEL
        else:
            p = blend(KNEEL, P.STANCE, ease((i - 19) / 4))
        j = P.draw_fighter(img, NINJA, p, P.grounded_hip(p, 16))
        if i >= 4:
            start = j["hand_f"][0] + 1
            edge = min(W, start + (i - 4) * 6)
            d.rectangle([start, FLOOR - 1, edge, FLOOR + 2], fill=ice)
            d.line([(start, FLOOR - 1), (edge, FLOOR - 1)], fill=pale)
            for x, h in spikes:
                if x < edge - 2:
                    grow = min(h, (edge - x) // 3)
                    P.crystal(d, x, FLOOR, grow, ice, pale)
            glint = start + ((i * 7) % max(1, edge - start))
            P.sparkle(d, glint, FLOOR - 3, (255, 255, 255), 1)
            if edge < W:
                for _ in range(3):
                    P.sparkle(d, edge + rng.uniform(-2, 3), FLOOR - rng.uniform(0, 5), pale, 0)
            if i < 8:
                P.glow(d, *j["hand_f"], [(3, ice), (1, (255, 255, 255))])
        frames.append(img)
        delays.append(70 if i < 20 else 90)
    return frames, delays


def liu_kang_flying_kick():
    rng = random.Random(707)
    hot, warm = hex_rgb("#ff7b41"), hex_rgb("#ffe36e")
    frames, delays, trail = [], [], []
    for i in range(20):
        img, d = P.new_frame()
        if i < 3:
            p = blend(P.STANCE, CROUCH, ease(i / 2))
            hip = P.grounded_hip(p, 12)
        elif i < 15:
            t = (i - 3) / 11
            p = blend(CROUCH, FLY, min(1.0, (i - 2) / 2))
            gx, gy = P.grounded_hip(P.STANCE, 12)
            hip = (12 + 62 * t, gy - 10 - 6 * math.sin(math.pi * t))
        else:
            t = ease((i - 14) / 5)
            p = blend(FLY, P.STANCE, t)
            gx, gy = P.grounded_hip(p, 76)
            hip = (gx, gy - 8 * (1 - t))
        trail = [(x, y, age + 1) for x, y, age in trail if age < 4]
        for x, y, age in trail:
            flame(d, x - age * 2, y + rng.uniform(-1, 1), max(1, 4 - age), hot, warm)
        j = P.draw_fighter(img, MONK, p, hip)
        if 4 <= i < 15:
            fx, fy = j["foot_f"]
            trail.append((fx - 4, fy, 0))
            trail.append((j["hip"][0] - 3, j["hip"][1], 1))
            for k in range(3):
                y = hip[1] - 6 + k * 6
                d.line([(hip[0] - 12 - k * 3, y), (hip[0] - 22 - k * 3, y)], fill=P.shade(warm, 0.6))
        if i == 14:
            impact(d, j["foot_f"][0] + 3, j["foot_f"][1], 9, warm)
        frames.append(img)
        delays.append(90 if i < 3 else 70)
    return frames, delays


def liu_kang_bicycle_kick():
    rng = random.Random(808)
    hot, warm = hex_rgb("#ff7b41"), hex_rgb("#ffe36e")
    out_leg = dict(th_f=95, sh_f=95, th_b=55, sh_b=-35)
    in_leg = dict(th_f=55, sh_f=-35, th_b=95, sh_b=95)
    frames, delays = [], []
    for i in range(24):
        img, d = P.new_frame()
        if i < 3:
            p = blend(P.STANCE, CROUCH, ease(i / 2))
            hip = P.grounded_hip(p, 14)
        elif i < 20:
            t = (i - 3) / 16
            phase = (i - 3) % 4
            base = pose(FLY, torso=195, **(out_leg if phase < 2 else in_leg))
            p = blend(base, pose(FLY, torso=195, **(in_leg if phase < 2 else out_leg)), 0.35 * (phase % 2))
            gx, gy = P.grounded_hip(P.STANCE, 14)
            hip = (14 + 48 * t, gy - 12 - 2 * math.sin(math.pi * t))
        else:
            t = ease((i - 19) / 4)
            p = blend(CROUCH, P.STANCE, t)
            hip = P.grounded_hip(p, 62)
        j = P.draw_fighter(img, MONK, p, hip)
        if 3 <= i < 20:
            hx, hy = hip
            d.arc([hx - 2, hy - 10, hx + 22, hy + 12], 300, 60, fill=P.shade(warm, 0.7))
            if (i - 3) % 2 == 0:
                foot = j["foot_f"] if (i - 3) % 4 < 2 else j["foot_b"]
                impact(d, foot[0] + 3, foot[1], 6, warm)
                for _ in range(3):
                    P.sparkle(d, foot[0] + rng.uniform(0, 8), foot[1] + rng.uniform(-5, 5), hot, 0)
        frames.append(img)
        delays.append(60 if 3 <= i < 20 else 90)
    return frames, delays


def liu_kang_fireball():
    rng = random.Random(909)
    hot, warm = hex_rgb("#ff7b41"), hex_rgb("#ffe36e")
    img, d = P.new_frame()
    p = pose(PUSH, ua_b=-40, fa_b=30, ua_f=92, fa_f=88)
    j = P.draw_fighter(img, MONK, p, P.grounded_hip(p, 16))
    bx, by = 62, j["hand_f"][1]
    for k in range(22):  # flame tongues streaming back from the ball
        t = k / 22
        x = bx - 6 - t * 28
        y = by + math.sin(t * 10) * 4 * t + rng.uniform(-1, 1)
        flame(d, x, y, max(1, round(5 - 4 * t)), P.shade(hot, 1 - 0.4 * t), warm)
    P.glow(d, bx, by, [(9, (150, 30, 10)), (8, hot), (6, warm), (3, (255, 250, 220))])
    for k in range(5):
        a = -0.9 + k * 0.45
        d.line([(bx + 8, by), (bx + 8 + math.cos(a) * 6, by + math.sin(a) * 6)], fill=warm)
    for _ in range(20):
        P.sparkle(d, bx + rng.uniform(-36, 10), by + rng.uniform(-12, 12), rng.choice([hot, warm]),
                  rng.choice([0, 0, 1]))
    return img


ANIMATIONS = {
    "sf2-hadouken.gif": hadouken,
    "sf2-shoryuken.gif": shoryuken,
    "sf2-hurricane-kick.gif": hurricane_kick,
    "mk2-subzero-fatality.gif": subzero_fatality,
    "mk2-subzero-ice-floor.gif": subzero_ice_floor,
    "mk-liu-kang-flying-kick.gif": liu_kang_flying_kick,
    "mk2-liu-kang-kick.gif": liu_kang_bicycle_kick,
}

STILLS = {
    "mk2-subzero-ice-ball.jpg": subzero_ice_ball,
    "mk-liu-kang-fireball.jpg": liu_kang_fireball,
}


def main(argv):
    out_dir = Path(argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, scene in ANIMATIONS.items():
        frames, delays = scene()
        P.save_gif(frames, delays, out_dir / name)
        with Image.open(out_dir / name) as gif:
            # repeated pictures are stored once, with their delays added up
            stored = gif.n_frames
        print(f"media: {name}: {len(frames)} frames drawn, {stored} stored, {sum(delays)} ms")
    for name, scene in STILLS.items():
        P.save_jpg(scene(), out_dir / name)
        print(f"media: {name}")


if __name__ == "__main__":
    main(sys.argv)
