#!/usr/bin/env python3
"""Makes resources/skin_black from resources/skin_gray: the same keys, pictures and include files
(the skin reader takes includes and pictures from the skin's own folder), with the dark greys of
the backgrounds, borders and frames darker still. Light greys (text, lines, highlights) and every
coloured value stay as they are, so text keeps its contrast. Run it again whenever skin_gray
gains keys, so that the black skin keeps every required key.

Usage: tools/make_skin_black.py [repository root]"""

import os
import re
import shutil
import sys

# Neutral greys below this level are backgrounds and borders; they are scaled by DARKEN.
LIGHT_LIMIT = 0x80
DARKEN = 0.55


def darker(level):
    return level if level >= LIGHT_LIMIT else int(round(level * DARKEN))


def hex_grey(match):
    prefix, alpha, value = match.group(1), match.group(2) or '', match.group(3)
    r, g, b = (int(value[i:i + 2], 16) for i in (0, 2, 4))
    if r == g == b:
        r = g = b = darker(r)
    return '%s#%s%02x%02x%02x' % (prefix, alpha, r, g, b)


def rgba_grey(match):
    r, g, b, a = (int(x) for x in match.group(1, 2, 3, 4))
    if r == g == b:
        r = g = b = darker(r)
    return 'rgba="%d,%d,%d,%d"' % (r, g, b, a)


def convert(text):
    text = re.sub(r'(rgba?=")#([0-9a-fA-F]{2})?([0-9a-fA-F]{6})(?=")',
                  lambda m: hex_grey(m) + '', text)
    text = re.sub(r'rgba="(\d+),(\d+),(\d+),(\d+)"', rgba_grey, text)
    return text


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    gray = os.path.join(root, 'resources', 'skin_gray')
    black = os.path.join(root, 'resources', 'skin_black')
    if os.path.isdir(black):
        shutil.rmtree(black)
    shutil.copytree(gray, black)
    for name in ('styles.xml', 'palette.xml'):
        path = os.path.join(black, name)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        text = convert(text)
        text = text.replace('<!-- The default skin: one grey theme.',
                            '<!-- The black skin: the grey skin\'s keys in darker colours, made from '
                            'skin_gray by\n     tools/make_skin_black.py.', 1)
        text = text.replace('<!-- The greys of the default skin,',
                            '<!-- The greys of the black skin (tools/make_skin_black.py),', 1)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
