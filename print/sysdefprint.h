#pragma once
// The system-definition category: each checked item of the dialog's list in
// list order. The configuration and the system, CPU and redundancy operation
// pages print together, once, at the first of them (pProject); the project's
// other lists follow their own items.
class PrintDocument;

void PrintSystemDefinition(PrintDocument& document);
