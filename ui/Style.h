#pragma once
// The application's style.

namespace ui {

// Makes the platform's style the application's, except that the pictures the
// windows are built with but seldom draw are read when first drawn: the arrow
// of a menu bar's overflow button, which Qt builds with every menu bar, and the
// picture of the word-list command. Reading the one has Qt list every
// image-format plugin installed, the other looks in the icon theme; a start-up
// needs neither. Once per process, before the first window.
//
// It also starts reading the icon theme on a thread of its own: the first
// theme icon looked up reads and sorts the theme's whole index (hicolor's has
// some 3,800 lines), and the direction box that every start shows asks for
// its picture and its button's before the main window is on screen. Nothing
// looks an icon up before waitForIconTheme() has joined that thread: every
// standard icon and pixmap of the style joins it first, as does createForms()
// before it returns.
void installStyle();
void waitForIconTheme();

} // namespace ui
