#!/usr/bin/env bash
# Builds the editor and its tests, and takes the pictures of each effect's editor for the
# README from the build: the editor test that opens each LV2 editor on a display of its own
# keeps what it shows, which lands in docs/editor-ondrel.png and docs/editor-ondrel-lite.png,
# and the one that picks presets from Ondrel's menu keeps it open, in
# docs/editor-ondrel-presets.png.
# The VST 3 and CLAP editors' pictures, the same window, stay in the build's screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages

build=${ONDREL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target editor_lv2_tests editor_plugin_tests >/dev/null
lv2_pictures='Editors/Lv2EditorTest.OpensAsAChildOfItsParentAndDraws/*'
lv2_pictures+=':Editors/Lv2EditorTest.APresetPickedFromTheMenuWritesItsValues/Ondrel'
"$build/tests/editor/editor_lv2_tests" --gtest_filter="$lv2_pictures" >/dev/null
"$build/tests/editor/editor_plugin_tests" \
    --gtest_filter='Modules/PluginEditorTest.OpensAsAChildOfItsParentAndDraws/*' >/dev/null
mkdir -p docs
cp "$build/screenshots/Ondrel.png" docs/editor-ondrel.png
cp "$build/screenshots/OndrelLite.png" docs/editor-ondrel-lite.png
cp "$build/screenshots/OndrelPresets.png" docs/editor-ondrel-presets.png
echo "docs/editor-ondrel.png and docs/editor-ondrel-lite.png: each effect's editor at its defaults"
echo "docs/editor-ondrel-presets.png: Ondrel's preset menu, open"
echo "$build/screenshots/Ondrel{Vst3,Clap}.png, OndrelLite{Vst3,Clap}.png: the same in VST 3 and CLAP"
