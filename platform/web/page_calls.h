// What the C++ side of the page asks of its JavaScript (page/page.js, reached
// through web_library.js): the canvas, the title, messages, the controllers
// and the sound output.
#pragma once

#include <cstdint>

extern "C" {
// Puts a 640 x 480 picture of straight RGBA rows on the canvas.
void page_present(const std::uint8_t* rgba);
void page_caption(const char* text);
// A message box of the game, over the picture until the player dismisses it.
void page_message(const char* text);
// A line about bad input (a URL parameter, a replay file) for the player.
void page_problem(const char* text);
// The first `pads` controllers: 9 numbers each (connected, the south, east,
// up, down, left and right buttons held, the left stick's x and y).
void page_gamepads(float* out, int pads);
// The sound output: how many samples it wants now to stay a little ahead of
// what is heard, and the samples (mono, at its own rate).
int page_audio_wanted();
void page_audio_push(const float* samples, int n);
void page_audio_pause(int paused);
}

extern "C" {
// Where the canvas goes, in device pixels of the page.
void page_place(int x, int y, int width, int height);
// A new session started: its seed and the file its input is recorded in.
void page_session(const char* seed, const char* record_path);
// The game has ended (the credits are over).
void page_ended();
}
