#pragma once
// The pictures of the pattern table editor's flip and rotate buttons, drawn
// in code so the program carries no image files.

#include <QPixmap>

// A black vertical line crossed by a red double arrow pointing left and right.
QPixmap FlipVAxisPicture(int size);
// A black horizontal line crossed by a red double arrow pointing up and down.
QPixmap FlipHAxisPicture(int size);
// A red arrow curving anticlockwise from the top right to the bottom left,
// beside a black "45°".
QPixmap RotatePicture(int size);
