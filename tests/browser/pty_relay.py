#!/usr/bin/env python3
"""Runs a program in a pseudo-terminal of a given size and relays its bytes: standard
input to the program's terminal, the terminal's output to standard output. The browser
terminal test puts it between torva and xterm.js, as a web terminal's server puts a
program's terminal on its connection.

  pty_relay.py COLS ROWS XPIXELS YPIXELS program [args...]

XPIXELS and YPIXELS are the pixel fields of the window size (0: not said, as most such
servers leave them). The program's environment is this one's. Ends when the program
ends, with its exit status, or ends it (SIGTERM) when standard input closes.
"""
import fcntl, os, pty, select, signal, struct, sys, termios

cols, rows, xpix, ypix = (int(v) for v in sys.argv[1:5])
argv = sys.argv[5:]
pid, fd = pty.fork()
if pid == 0:
    os.execvp(argv[0], argv)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, xpix, ypix))
os.kill(pid, signal.SIGWINCH)
stdin, stdout = sys.stdin.fileno(), sys.stdout.fileno()
inputs = [fd, stdin]
status = None
while status is None:
    r, _, _ = select.select(inputs, [], [], 0.5)
    if fd in r:
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if data:
            os.write(stdout, data)
    if stdin in r:
        data = os.read(stdin, 65536)
        if data:
            os.write(fd, data)
        else:
            inputs.remove(stdin)
            os.kill(pid, signal.SIGTERM)
    done, st = os.waitpid(pid, os.WNOHANG)
    if done:
        status = st
# What the program wrote last.
while select.select([fd], [], [], 0.1)[0]:
    try:
        data = os.read(fd, 65536)
    except OSError:
        break
    if not data:
        break
    os.write(stdout, data)
sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)
