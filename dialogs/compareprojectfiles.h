#pragma once
// The project-wide steps of the project compare: system-definition data files
// item by item through their list INI files, text files line by line and INI
// files key by key. Each step appends result rows to the parameters' columns.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/comparecolumns.h"

void CompareSystemDefinitions(CompareCheckParametor p);
// The items of one list INI (a path) over the two projects' words.
void CompareSystemDefinitionItems(CompareCheckParametor p, const std::string& listIni,
                                  const std::vector<uint16_t>& current, const std::vector<uint16_t>& compared);
void CompareListedFiles(CompareCheckParametor p);
void CompareIniFiles(CompareCheckParametor p);

// A data file as 16-bit little-endian words (an odd last byte is not used);
// false when the file is missing or too large to be a data file.
bool ReadDataWords(const std::string& path, std::vector<uint16_t>& words);
