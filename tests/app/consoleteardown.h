#pragma once
// Frees the console window without its close question and empties the
// console's hooks (a console test's tear-down).
void FreeConsoleWindow();
