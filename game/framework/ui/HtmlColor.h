/*
 * Named colour strings fixed at compile time, for pasting into text markup without any conversion.
 */
#pragma once
// Colours for rich-text markup: "#" and red, green, blue, alpha as two hex digits each.

#include <string_view>

// Each view points at a string literal, so it stays valid for the whole run and owns nothing.
struct HtmlColor {
  static constexpr std::string_view Aqua = "#00ffffff";
  static constexpr std::string_view Black = "#000000ff";
  static constexpr std::string_view Blue = "#0000ffff";
  // Read in pairs: a5 is red 165, 2a is green 42, 2a is blue 42, and ff is full opacity.
  static constexpr std::string_view Brown = "#a52a2aff";
  // Equal to Aqua, so the two cannot be told apart by value.
  static constexpr std::string_view Cyan = "#00ffffff";
  static constexpr std::string_view DarkBlue = "#0000a0ff";
  static constexpr std::string_view Green = "#008000ff";
  static constexpr std::string_view Grey = "#808080ff";
  static constexpr std::string_view DarkGrey = "#404040ff";
  static constexpr std::string_view LightBlue = "#add8e6ff";
  static constexpr std::string_view Lime = "#00ff00ff";
  static constexpr std::string_view Magenta = "#ff00ffff";
  static constexpr std::string_view Maroon = "#800000ff";
  static constexpr std::string_view Navy = "#000080ff";
  // The digits are upper case here, which matters if the strings are compared as text.
  static constexpr std::string_view LightGrey = "#A0A0A0ff";
  static constexpr std::string_view Olive = "#808000ff";
  static constexpr std::string_view Orange = "#ffa500ff";
  static constexpr std::string_view Purple = "#800080ff";
  static constexpr std::string_view Red = "#ff0000ff";
  static constexpr std::string_view Silver = "#c0c0c0ff";
  static constexpr std::string_view Teal = "#008080ff";
  static constexpr std::string_view White = "#ffffffff";
  static constexpr std::string_view Yellow = "#ffff00ff";
};
