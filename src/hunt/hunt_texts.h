#pragma once
// The texts the hunt panels show: the clock, the kill count and the result lines.
#include <string>
#include <string_view>

namespace hunt::hunt_texts {

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
double roundHalfEven(double x);

// "minutes : seconds": minutes = floor(t / 60); seconds = the remainder of t / 60 (sign of t),
// rounded half to even; so 59.6 reads "0 : 60" and -0.01 reads "-1 : 0".
std::string clock(float seconds);

// "3 / 5"
std::string kills(int killed, int total);

// Result lines: a fixed label followed directly by the number.
inline constexpr std::string_view kHeadShotsComplete = "爆头率 :            ";
inline constexpr std::string_view kBodyShotsComplete = "命中率 :            ";
inline constexpr std::string_view kScoreComplete = "你的分数 :            ";
inline constexpr std::string_view kHeadShotsGameOver = "爆头率 :                               ";
inline constexpr std::string_view kBodyShotsGameOver = "命中率 :                               ";
inline constexpr std::string_view kScoreGameOver = "你的分数 :                               ";

std::string line(std::string_view label, int number);

} // namespace hunt::hunt_texts
