#pragma once
// The application's style.

namespace ui {

// Makes the platform's style the application's, except that the pictures the
// windows are built with but seldom draw are read when first drawn: the arrow
// of a menu bar's overflow button, which Qt builds with every menu bar, and the
// picture of the word-list command. Reading the one has Qt list every
// image-format plugin installed, the other looks in the icon theme; a start-up
// needs neither. Once per process, before the first window.
void installStyle();

} // namespace ui
