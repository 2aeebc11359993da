/*
 * Catches every exception inside noexcept functions, where one that escaped would end the process:
 * a failed open gives null, a failed idle returns early.
 */
#include "GuardedCalls.h"

namespace ondrel::editor {

std::unique_ptr<Editor> openGuarded(const EditorEffect& effect, unsigned long parent, double scale,
                                    EditSink& sink, const float* values) noexcept {
    try {
        return Editor::open(effect, parent, scale, sink, values);
    } catch (...) {
        return nullptr;
    }
}

void idleGuarded(Editor& editor) noexcept {
    try {
        editor.idle();
    } catch (...) {
    }
}

}  // namespace ondrel::editor
