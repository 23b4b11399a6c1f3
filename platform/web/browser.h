#pragma once
// The browser's side of the backend (leximba_library.js), as the C++ side calls it.

#include <cstdint>

extern "C" {
void lx_start();
void lx_leave();
void lx_wake(int wait);  // 0: the next frame; > 0: in that many ms; < 0: only on an event
void lx_set_text_input(int on);
// Asks for the profile: the answer comes through lxw_profile, once the page knows whether
// it holds it, and again when a page that waited takes it over.
void lx_profile_claim();
int lx_profile_held();  // 1 while this page may write the stores

void lx_first_frame();  // marks the moment on the page's timeline, for the load figure
// From here on, drawing stays in the whole pixels (x, y, w, h), cleared to black, and
// within (sx, sy, sw, sh).
void lx_region(int x, int y, int w, int h, float sx, float sy, float sw, float sh);
void lx_transform(float a, float b, float c, float d, float tx, float ty, float alpha);
void lx_prim(int kind, const float* points, int count, std::uint32_t rgba, std::uint32_t rgba2, float radius,
             float thickness);
void lx_text(const char* text, int length, int black, float size, float x, float baseline,
             std::uint32_t rgba);
void lx_measure(const char* text, int length, int black, float size, float* out);

// malloc'd, or null when there is none or (`*failed` set) the storage refused the read
char* lx_storage_get(const char* key, int* failed);
int lx_storage_set(const char* key, const char* value);
int lx_storage_has(const char* key);
void lx_storage_remove(const char* key);

void lx_fetch(int id, const char* url, const char* form, int timeoutMs);  // form null: GET
void lx_fetch_cancel(int id);

void lx_open(const char* address);
void lx_share(const char* title, const char* text);

void lx_sound_buffer(int index, const std::int16_t* samples, int count);
int lx_sound_play(int index, double gain, int plays, double offsetSeconds);
void lx_sound_stop(int id);
void lx_sound_gain(int id, double gain);
}
