#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the guide's picture of the cycle hints, docs/images/cycle-hints.png:
# examples/68hc11/echo.asm in Neovim as the guide sets it up (the module of
# editors/nvim, the syntax file of editors/vim, the server of a build), run
# in tmux at 80 by 24, captured with its colours once the hints are drawn
# and drawn in DejaVu Sans Mono with xterm's palette on a dark ground.
#
# Usage: python3 docs/shots/cycle_hints.py BUILD_DIR [OUTPUT]
#   after a build, e.g. python3 docs/shots/cycle_hints.py build
# Needs nvim (0.7 or later), tmux, a Python 3 with PIL (Debian's
# python3-pil, for /usr/bin/python3) and fonts-dejavu-core. No test runs
# it: nothing but the picture depends on it.
import os, re, shutil, subprocess, sys, tempfile, time
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COLS, ROWS = 80, 24
FIRST_LINE = 63          # the reset code's comment at the top of the window
FONT_DIR = '/usr/share/fonts/truetype/dejavu'
FONT_SIZE = 14
MARGIN = 8
FOREGROUND, BACKGROUND = (229, 229, 229), (0, 0, 0)
SGR = re.compile(r'\x1b\[[0-9;:]*m')
HINT = re.compile(r' \d+ cycles?$', re.M)   # a hint ends its line

# Neovim from a clean slate: no user files, the background fixed rather
# than asked of a terminal that tmux detached cannot answer for.
INIT = '''
vim.opt.runtimepath:prepend({nvim})
vim.opt.runtimepath:prepend({vim})
vim.o.background = 'dark'
vim.o.shortmess = vim.o.shortmess .. 'I'
vim.cmd('syntax on')
vim.cmd('autocmd BufRead,BufNewFile *.asm set filetype=asm6801')
require('asm6801').setup({{ cmd = {{ {server} }} }})
'''


def xterm_colour(n):
    """The RGB of colour n of xterm's 256."""
    base = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
            (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
            (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    if n < 16:
        return base[n]
    if n < 232:
        n -= 16
        level = [0, 95, 135, 175, 215, 255]
        return (level[n // 36], level[n // 6 % 6], level[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


class Style:
    def __init__(self):
        self.fg = self.bg = None
        self.bold = self.italic = self.underline = self.reverse = False

    def copy(self):
        other = Style()
        other.__dict__.update(self.__dict__)
        return other


def colour_of(params):
    """The colour an extended SGR colour (5;N or 2;R;G;B) names, and the
    parameters it used."""
    if params[:1] == [5] and len(params) >= 2:
        return xterm_colour(params[1] % 256), 2
    if params[:1] == [2] and len(params) >= 4:
        return tuple(v % 256 for v in params[1:4]), 4
    return None, len(params)


# The attributes SGR turns on, and those it turns off.
ATTRIBUTE_ON = {1: 'bold', 3: 'italic', 4: 'underline', 7: 'reverse'}
ATTRIBUTE_OFF = {22: 'bold', 23: 'italic', 24: 'underline', 27: 'reverse'}


def apply_sgr(style, params):
    params = params or [0]
    i = 0
    while i < len(params):
        p = params[i]
        i += 1
        if p == 0:
            style.__init__()
        elif p in ATTRIBUTE_ON or p in ATTRIBUTE_OFF:
            setattr(style, ATTRIBUTE_ON.get(p) or ATTRIBUTE_OFF[p], p in ATTRIBUTE_ON)
        elif 30 <= p <= 37 or 90 <= p <= 97:
            style.fg = xterm_colour(p - 30 if p < 90 else p - 82)
        elif 40 <= p <= 47 or 100 <= p <= 107:
            style.bg = xterm_colour(p - 40 if p < 100 else p - 92)
        elif p in (38, 48):
            colour, used = colour_of(params[i:])
            i += used
            setattr(style, 'fg' if p == 38 else 'bg', colour)
        elif p in (39, 49):
            setattr(style, 'fg' if p == 39 else 'bg', None)


def cells(text):
    """The screen as rows of (character, style), COLS wide, from the text
    that capture-pane -e prints, whose styles run on across lines."""
    rows, style = [], Style()
    for line in text.split('\n')[:ROWS]:
        row = []
        for part in re.split(f'({SGR.pattern})', line):
            if part.startswith('\x1b['):
                apply_sgr(style, [int(v) for v in re.split('[;:]', part[2:-1]) if v])
            else:
                row.extend((ch, style.copy()) for ch in part if ch >= ' ')
        # capture-pane leaves off a line's blank cells of no colour.
        row.extend((' ', Style()) for _ in range(COLS - len(row)))
        rows.append(row[:COLS])
    return rows


def render(rows, output):
    fonts = {(b, i): ImageFont.truetype(os.path.join(FONT_DIR, name), FONT_SIZE)
             for (b, i), name in {(False, False): 'DejaVuSansMono.ttf',
                                  (True, False): 'DejaVuSansMono-Bold.ttf',
                                  (False, True): 'DejaVuSansMono-Oblique.ttf',
                                  (True, True): 'DejaVuSansMono-BoldOblique.ttf'}.items()}
    regular = fonts[(False, False)]
    width = round(regular.getlength('M'))
    ascent, descent = regular.getmetrics()
    height = ascent + descent
    image = Image.new('RGB', (2 * MARGIN + COLS * width, 2 * MARGIN + ROWS * height), BACKGROUND)
    draw = ImageDraw.Draw(image)
    pairs = set()
    for y, row in enumerate(rows):
        for x, (ch, style) in enumerate(row):
            fg, bg = style.fg or FOREGROUND, style.bg or BACKGROUND
            if style.reverse:
                fg, bg = bg, fg
            pairs.add((fg, bg))
            left, top = MARGIN + x * width, MARGIN + y * height
            draw.rectangle([left, top, left + width - 1, top + height - 1], fill=bg)
            if ch != ' ':
                draw.text((left, top), ch, font=fonts[(style.bold, style.italic)], fill=fg)
            if style.underline:
                draw.line([left, top + ascent + 1, left + width - 1, top + ascent + 1], fill=fg)
    # A palette keeps the file small: each pair of colours a cell has,
    # exactly, and the shades of the glyphs' smoothed edges between them.
    steps = max(1, min(15, 256 // len(pairs) - 1))
    shades = sorted({tuple(round(b + (f - b) * k / steps) for f, b in zip(fg, bg))
                     for fg, bg in pairs for k in range(steps + 1)})
    palette = Image.new('P', (1, 1))
    palette.putpalette([v for colour in shades for v in colour])
    image.quantize(palette=palette, dither=Image.Dither.NONE).save(output, optimize=True)


def tmux(socket, *args):
    return subprocess.run(['tmux', '-L', socket, *args], check=True, capture_output=True,
                          text=True).stdout


def capture(build, work):
    nvim_dir, vim_dir = os.path.join(ROOT, 'editors', 'nvim'), os.path.join(ROOT, 'editors', 'vim')
    server = os.path.join(os.path.abspath(build), 'asm6801-lsp')
    if not os.access(server, os.X_OK):
        sys.exit(f'cycle_hints.py: no asm6801-lsp in {build}')
    init = os.path.join(work, 'init.lua')
    with open(init, 'w') as f:
        f.write(INIT.format(nvim=lua_string(nvim_dir), vim=lua_string(vim_dir),
                            server=lua_string(server)))
    source = os.path.join(ROOT, 'examples', '68hc11', 'echo.asm')
    env = dict(os.environ, XDG_CONFIG_HOME=work, XDG_DATA_HOME=work, XDG_STATE_HOME=work,
               XDG_CACHE_HOME=work)
    # A tmux server of its own, with 256 colours and no status line.
    conf = os.path.join(work, 'tmux.conf')
    with open(conf, 'w') as f:
        f.write('set -g default-terminal tmux-256color\nset -g status off\n')
    socket = f'cycle-hints-{os.getpid()}'
    command = ['nvim', '-n', '-i', 'NONE', '-u', init, f'+{FIRST_LINE}', '+normal! zt', source]
    subprocess.run(['tmux', '-L', socket, '-f', conf, 'new-session', '-d', '-x', str(COLS),
                    '-y', str(ROWS), ' '.join(map(shell_word, command))], check=True, env=env)
    try:
        # The hints come after the first assembly; the screen is done once
        # it shows them and stays the same for a second.
        last, since, deadline = None, time.time(), time.time() + 60
        while time.time() < deadline:
            try:
                text = tmux(socket, 'capture-pane', '-e', '-p')
            except subprocess.CalledProcessError:
                sys.exit('cycle_hints.py: nvim ended before the hints were drawn')
            if text != last:
                last, since = text, time.time()
            elif HINT.search(SGR.sub('', text)) and time.time() - since >= 1:
                return text
            time.sleep(0.2)
        sys.exit('cycle_hints.py: no cycle hints within 60 seconds')
    finally:
        subprocess.run(['tmux', '-L', socket, 'kill-server'], capture_output=True)


def lua_string(text):
    return "'" + text.replace('\\', '\\\\').replace("'", "\\'") + "'"


def shell_word(word):
    return "'" + word.replace("'", "'\\''") + "'"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: cycle_hints.py BUILD_DIR [OUTPUT]')
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(ROOT, 'docs', 'images',
                                                                 'cycle-hints.png')
    for tool in ('nvim', 'tmux'):
        if shutil.which(tool) is None:
            sys.exit(f'cycle_hints.py: {tool} is not installed')
    with tempfile.TemporaryDirectory() as work:
        text = capture(sys.argv[1], work)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    render(cells(text), output)


if __name__ == '__main__':
    main()
