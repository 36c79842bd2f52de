#include "ctrllink/codeproc.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/noltcodeproc.h"

// The engine of the current project.
std::unique_ptr<CodeProc> CreateCodeEngine() { return std::make_unique<ctrllink::NoltCodeProc>(); }

void SetCodeEngineFactory(CodeEngineFactory factory) { ctrllink::Lib().engineFactory = factory; }
