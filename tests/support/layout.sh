# The window's layout at start-up on a 1024 x 768 screen at 96 dpi, in pixels: x,y,w,h
# (made by morva_layout; tests/support/layout.sh is sourced by the desktop test
# scripts and read by tests/wine/exe_checks.py).
LAYOUT_SCREEN=1024x768
LAYOUT_PANEL=8,40,281,121
LAYOUT_BAR=8,40,281,17
LAYOUT_CLOSE=268,41,17,15
LAYOUT_BUTTON0=200,64,89,17
LAYOUT_BUTTON1=200,80,89,17
LAYOUT_BUTTON2=200,96,89,17
LAYOUT_BUTTON3=200,112,89,17
LAYOUT_FACE=8,56,87,85
LAYOUT_DESCRIPTION=99,56,89,76
LAYOUT_MESSAGES=8,144,0,13
LAYOUT_TILE0=8,0,30,30
LAYOUT_ROW_LEN=33
LAYOUT_ROWS=27
