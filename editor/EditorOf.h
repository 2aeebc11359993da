// Which editor a plug-in module's effect class shows, for the bindings that take the class.
#pragma once

#include "EditorEffect.h"

namespace ondrel {
class TapeDelay;
class TapeDelayCI;
}  // namespace ondrel

namespace ondrel::editor {

template <class Effect>
const EditorEffect& editorOf();
template <>
inline const EditorEffect& editorOf<TapeDelay>() {
    return ondrelEditor();
}
template <>
inline const EditorEffect& editorOf<TapeDelayCI>() {
    return ondrelLiteEditor();
}

}  // namespace ondrel::editor
