#pragma once
// The page around the game: its canvas, its events, its title, its storage and the few browser
// calls the front end makes. Everything here is the browser's; the game never sees it.

#include <memory>
#include <string>

#include "engine/services/Platform.hpp"

namespace platform::web::page {

// The WebGL2 context on the canvas "#game", made current; false with the reason.
bool makeContext(std::string* error);
// Starts handing the canvas's pointer and touch events, the keys and the page's visibility to
// WebFrontEnd::post.
void listen();
// The canvas's size in device pixels (its CSS size times the pixel ratio), which it is given.
void canvasPixels(int& width, int& height);

void setTitle(const std::string& title);
// Shown in the page when the game cannot start (no WebGL2).
void showProblem(const std::string& text);
// Copies to the browser's data what the file system holds in the storage folder (only changed
// files go; one sync at a time, a call during one asks for another after it).
void syncStorage();
// Offers the file as a download (the photo).
void offerDownload(const std::string& path);
void copyText(const std::string& text);
// Web pages open in a new tab; only http and https addresses.
std::unique_ptr<engine::PlatformBackend> platform();

// What the page reports for tests and benchmarks (window.tortivo).
void reportScreen(const std::string& key);
void reportHome();
// Where the game is on the canvas (device pixels): the page puts its own buttons in the bars.
void reportGameRect(int x, int y, int w, int h);
void reportFrame(double ms);

// Gives the page back until its next animation frame / for a moment (fast runs).
void waitForAnimationFrame();
void yieldToPage();
// Loads what the browser keeps of the storage folder into it (before the game starts).
void loadStorage(const std::string& folder);

}  // namespace platform::web::page
