#!/usr/bin/env python3
"""Draws the plug-in's three interface pictures, white shapes on transparency that the widgets tint:
the panel (a rounded square, nine-sliced by the panels and buttons), the circle (the crosshair, the
wheel's centre disc and slot faces) and the ring behind the wheel's slots. Each is written as
<asset>.png beside its texture asset, 8-bit RGBA, straight alpha.

    Scripts/ui-textures.py            writes the pictures
    Scripts/ui-textures.py --check    exits 1 when a committed picture is not what this script draws

Edges are anti-aliased by the signed distance from each pixel's centre to the shape's outline, so
the output is exact and the same on every machine.
"""
import math
import os
import struct
import sys
import zlib

CONTENT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Plugins", "TavrinBuilding", "Content", "UI")


def coverage(signed_distance):
	"""The share of a pixel inside an outline whose signed distance (negative inside) is given at its centre."""
	return min(1.0, max(0.0, 0.5 - signed_distance))


def panel_distance(x, y, size):
	# A square with rounded corners of radius 10: inside the 16-pixel corners the panels' nine-slice
	# keeps unstretched, with straight edges that run to the border at full opacity.
	radius = 10.0
	half = size / 2.0
	qx = abs(x - half) - (half - radius)
	qy = abs(y - half) - (half - radius)
	outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
	return outside + min(max(qx, qy), 0.0) - radius


def circle_distance(x, y, size):
	half = size / 2.0
	return math.hypot(x - half, y - half) - (half - 1.0)


def ring_distance(x, y, size):
	# The wheel's slots sit about three quarters of the way out; the band runs under them.
	half = size / 2.0
	distance = math.hypot(x - half, y - half)
	return max(distance - (half - 2.0), half * 0.6 - distance)


PICTURES = [
	("T_Tavrin_Panel", 64, panel_distance),
	("T_Tavrin_Circle", 256, circle_distance),
	("T_Tavrin_Ring", 512, ring_distance),
]


def draw(size, distance):
	"""Rows of RGBA bytes, each led by PNG's filter byte 0."""
	rows = bytearray()
	for py in range(size):
		rows.append(0)
		for px in range(size):
			alpha = coverage(distance(px + 0.5, py + 0.5, size))
			rows += bytes((255, 255, 255, int(math.floor(alpha * 255.0 + 0.5))))
	return bytes(rows)


def header(size):
	return struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)


def chunk(kind, data):
	return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode(size, rows):
	return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header(size)) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def decode(data):
	"""The IHDR bytes and the inflated image data of a PNG file."""
	if data[:8] != b"\x89PNG\r\n\x1a\n":
		raise ValueError("not a PNG file")
	offset, ihdr, idat = 8, None, b""
	while offset + 8 <= len(data):
		length, kind = struct.unpack(">I4s", data[offset:offset + 8])
		body = data[offset + 8:offset + 8 + length]
		if kind == b"IHDR":
			ihdr = body
		elif kind == b"IDAT":
			idat += body
		offset += 12 + length
	return ihdr, zlib.decompress(idat)


def main(arguments):
	check = arguments == ["--check"]
	if arguments and not check:
		print("usage: ui-textures.py [--check]", file=sys.stderr)
		return 2
	stale = []
	for name, size, distance in PICTURES:
		path = os.path.normpath(os.path.join(CONTENT_DIR, name + ".png"))
		rows = draw(size, distance)
		if check:
			try:
				with open(path, "rb") as file:
					ihdr, pixels = decode(file.read())
			except (OSError, ValueError, zlib.error) as error:
				stale.append("%s: %s" % (path, error))
				continue
			if ihdr != header(size) or pixels != rows:
				stale.append("%s: not what Scripts/ui-textures.py draws" % path)
		else:
			with open(path, "wb") as file:
				file.write(encode(size, rows))
			print(path)
	for line in stale:
		print(line, file=sys.stderr)
	return 1 if stale else 0


if __name__ == "__main__":
	sys.exit(main(sys.argv[1:]))
