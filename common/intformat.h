#pragma once
// Message and configuration texts that carry places for values ("%d", "%s").
// The text is never used as a printf format: each place takes the next value
// when the value is of the place's kind, "%%" gives "%", and any other '%'
// sequence (a place of another kind, a place after the last value) is copied as
// it stands, so a stray conversion in a text cannot read memory.
#include <cstddef>
#include <initializer_list>
#include <string>

// One value for a place of a text: a number for a place of one of its
// conversion letters (any of "diuxX"; u, x and X take it as unsigned), with
// flags and a width; or a text (CP932) for "%s", with flags and a width.
struct TextArg {
  enum Kind { kNumber, kText };
  Kind kind = kNumber;
  int number = 0;
  const char* text = nullptr;
  const char* conversions = "di";

  static TextArg Number(int value, const char* conversions = "di") { return {kNumber, value, nullptr, conversions}; }
  static TextArg Text(const char* text) { return {kText, 0, text, "s"}; }
};

// Fills the places of text in order. A place whose kind does not fit the next
// value stands as written and leaves that value for the next place. Writes at
// most size bytes including the terminator; returns the length written.
int FormatTextArgs(char* dst, size_t size, const char* text, const TextArg* args, size_t count);
// The same without a length limit.
std::string FormatTextArgs(const char* text, std::initializer_list<TextArg> args);

// One number place: the first %d (or %i, with flags and width) receives value.
int FormatOneInt(char* dst, size_t size, const char* text, int value);
// The same with the number place chosen among the conversion letters given
// (any of "diuxX"), e.g. "diuxX" for configuration texts that show an address
// in hexadecimal.
int FormatOneNumber(char* dst, size_t size, const char* text, int value, const char* conversions);

// The number places of a text (%d, %i, %u, %x, %X with flags and a width), or -1
// when the text holds any other '%' sequence than "%%" (a text place, a place of
// another kind, a lone '%'). Lets a caller with a fixed set of numbers check a
// configuration text before it fills it.
int CountNumberPlaces(const char* text);
