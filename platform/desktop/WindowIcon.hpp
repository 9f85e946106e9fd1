#pragma once
// The game's icon on its window, for the task bar and the window switcher (the desktop entry's
// icon only shows once the game is installed).

struct SDL_Window;

namespace platform::desktop {

// Gives the window the game's icon, drawn by the asset generator and built into the program.
// A build without it, or a window system that takes no icons, leaves the window as it is.
void setWindowIcon(SDL_Window* window);

}  // namespace platform::desktop
