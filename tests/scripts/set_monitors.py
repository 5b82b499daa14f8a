#!/usr/bin/env python3
"""Splits the X server's screen into RandR monitors, as `xrandr --setmonitor` does, through
libXrandr itself (the xrandr tool need not be installed). Each argument is NAME=WxH+X+Y, a
leading * marking the primary; the first monitor takes the screen's output, the others none.
Prints the monitors the server then reports, one "X Y W H PRIMARY" line each."""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
xrandr = ctypes.CDLL("libXrandr.so.2")
P, UL, I = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int


class MonitorInfo(ctypes.Structure):
    _fields_ = [("name", UL), ("primary", I), ("automatic", I), ("noutput", I), ("x", I),
                ("y", I), ("width", I), ("height", I), ("mwidth", I), ("mheight", I),
                ("outputs", ctypes.POINTER(UL))]


class ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", UL), ("configTimestamp", UL), ("ncrtc", I),
                ("crtcs", ctypes.POINTER(UL)), ("noutput", I), ("outputs", ctypes.POINTER(UL))]


x11.XOpenDisplay.restype, x11.XOpenDisplay.argtypes = P, [ctypes.c_char_p]
x11.XDefaultRootWindow.restype, x11.XDefaultRootWindow.argtypes = UL, [P]
x11.XInternAtom.restype, x11.XInternAtom.argtypes = UL, [P, ctypes.c_char_p, I]
x11.XSync.argtypes = [P, I]
xrandr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
xrandr.XRRGetScreenResourcesCurrent.argtypes = [P, UL]
xrandr.XRRAllocateMonitor.restype = ctypes.POINTER(MonitorInfo)
xrandr.XRRAllocateMonitor.argtypes = [P, I]
xrandr.XRRSetMonitor.argtypes = [P, UL, ctypes.POINTER(MonitorInfo)]
xrandr.XRRGetMonitors.restype = ctypes.POINTER(MonitorInfo)
xrandr.XRRGetMonitors.argtypes = [P, UL, I, ctypes.POINTER(I)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("set_monitors: no X server")
root = x11.XDefaultRootWindow(display)
resources = xrandr.XRRGetScreenResourcesCurrent(display, root)
for k, given in enumerate(sys.argv[1:]):
    name, geometry = given.split("=")
    width, rest = geometry.split("x")
    height, left, top = rest.split("+")
    takesOutput = k == 0 and resources.contents.noutput > 0
    monitor = xrandr.XRRAllocateMonitor(display, 1 if takesOutput else 0).contents
    if takesOutput:
        monitor.outputs[0] = resources.contents.outputs[0]
    monitor.name = x11.XInternAtom(display, name.lstrip("*").encode(), 0)
    monitor.primary = 1 if name.startswith("*") else 0
    monitor.x, monitor.y, monitor.width, monitor.height = int(left), int(top), int(width), int(height)
    # At 96 dpi.
    monitor.mwidth, monitor.mheight = int(width) * 254 // 960, int(height) * 254 // 960
    xrandr.XRRSetMonitor(display, root, ctypes.byref(monitor))
    x11.XSync(display, 0)
count = I(0)
reported = xrandr.XRRGetMonitors(display, root, 0, ctypes.byref(count))
for k in range(count.value):
    m = reported[k]
    print(m.x, m.y, m.width, m.height, m.primary)
