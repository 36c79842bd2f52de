#pragma once
// Captions of menu entries and buttons shown as plain text.
#include <QString>

// A caption without its mnemonic marker ("Cu&t" -> "Cut", "罫線(&L)" -> "罫線";
// "&&" stays one "&").
QString WithoutMnemonic(const QString& caption);
