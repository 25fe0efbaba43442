#pragma once
// The application's style.

namespace ui {

// Makes the platform's style the application's, except that the image of a
// menu bar's overflow button is read when the button is first drawn. Qt builds
// that button with every menu bar, and reading its image has Qt list every
// image-format plugin installed, which a start-up needs for nothing else.
// Once per process, before the first window.
void installStyle();

} // namespace ui
