// Deliverables are built from whole units; this file gives each target a source of its own.
