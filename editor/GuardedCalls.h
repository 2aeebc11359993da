// The editor's calls for the plug-in modules, which are built without exceptions: an editor
// that runs out of memory while opening is absent, and a repaint that does is skipped (the next
// idle call tries again).
#pragma once

#include <memory>

#include "Editor.h"

namespace ondrel::editor {

std::unique_ptr<Editor> openGuarded(const EditorEffect& effect, unsigned long parent, double scale,
                                    EditSink& sink, const float* values) noexcept;
void idleGuarded(Editor& editor) noexcept;

}  // namespace ondrel::editor
