#pragma once

// Classic gradient noise (the improved formulation with the 6t^5 - 15t^4 + 10t^3
// fade) in one to four dimensions, and its periodic form. Every result is a
// fixed function of the input, 0 at every integer lattice point.
//
// Input that is NaN or infinite, or whose floor does not fit an int, gives 0.
// The periodic forms repeat with their periods on every axis, for negative
// coordinates too; a period below 1 gives 0.

float noise1(float x);
float noise2(float x, float y);
float noise3(float x, float y, float z);
float noise4(float x, float y, float z, float w);

float pnoise1(float x, int px);
float pnoise2(float x, float y, int px, int py);
float pnoise3(float x, float y, float z, int px, int py, int pz);
float pnoise4(float x, float y, float z, float w, int px, int py, int pz, int pw);
