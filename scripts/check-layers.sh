#!/usr/bin/env bash
# Checks that includes point down the layers and that FFmpeg's headers stay
# inside the media layer; run by .ci/run, and usable alone.
#
# Layers: core < media < engine < editor < ui < app. Speech sits on media and
# implements the editor's transcriber interface; the updater sits on core;
# only the app uses either. src/<layer> and tests/<layer> may include only
# their own layer and the ones it may use.
#
# Inside the interface layer, src/ui/<folder>/ holds one feature each (the
# timeline, the inspector, the canvas, ...), src/ui/widgets/ the shared
# controls and src/ui/window/ the main window. The widgets include only
# widgets; a feature includes the widgets and itself, never another feature
# nor the window; only the window assembles the features, and it may include
# any folder. A piece two features need belongs in the widgets. No source
# file stands straight under src/ui.
#
# FFmpeg's headers, and the media headers that include them (the media
# layer's private ones), may be included only by:
#   - src/media, which wraps FFmpeg;
#   - tests/media, whose tests drive the media layer's FFmpeg pieces directly;
#   - tests/support/MovieReadBack.h, which reads written movies back packet by
#     packet to check them from the outside, as ffprobe would.
# Everything else reaches FFmpeg through the media layer's own types.
#
# Inside src/editor and src/engine the folders stand in one order each, every
# folder including only itself and the folders before it ("." is the files at
# the layer's root):
#   - the editor: the ports (interfaces only) at the bottom, then files,
#     analysis, jobs, speech, pictures, the small models, the editor model
#     (the root), the commands, and on top the adapters that implement the
#     ports with Qt, the engine and the media layer;
#   - the engine: its errors at the bottom, then text, color, the movie cache,
#     stills, build (the plan as a composition), export, proxies, plan (what
#     each layer is drawn from), and on top the composer's facade (the root).
# A file of such a layer outside the folders of its order fails the check.
#
# src/core and src/editor/commands are sorted once more, each into folders
# that include only themselves and the ones before them, with no source file
# straight in either: the core by subject (values < project < editing <
# captions < files < updates), the commands by kind (rules < queries < edits <
# playback < work < session).
#
# The UI-test fixture (uitesting) sits on the editor; only the app uses it.
#
# Only the editor writes the project: everything outside src/editor reads
# `document().project` and changes it through the editor's commands
# (src/editor/commands). `AppModel::document()` hands out the document read
# only, so the compiler refuses any write through it; the writable document
# comes from `editableDocument` (src/editor/EditableDocument.h) alone. The
# check fails when AppModel offers a writable `document()` again, or when any
# file in src outside src/editor includes that header or names the function.
#
# Usage: scripts/check-layers.sh [repository root]; exits 1 on a wrong include
# or a project edit outside the editor.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

ffmpeg='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(libavcodec|libavdevice|libavfilter|libavformat|libavutil|libpostproc|libswresample|libswscale)/'
ffmpeg_places='^(src/media/|tests/media/|tests/support/MovieReadBack\.h$)'

includes=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' src tests bench fuzz \
  --include='*.h' --include='*.cpp' 2>/dev/null || true)

ui_loose=$(find src/ui -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort || true)

status=0
awk -v ffmpeg="$ffmpeg" -v places="$ffmpeg_places" -v loose="$ui_loose" '
  BEGIN {
    # The layers each layer may include, itself first.
    split("core media engine editor ui app speech updater uitesting", names, " ")
    for (i in names) layer[names[i]] = 1
    allow("core", "core")
    allow("media", "media core")
    allow("engine", "engine media core")
    allow("editor", "editor engine media core")
    allow("ui", "ui editor engine media core")
    allow("app", "app ui editor engine media core speech updater uitesting")
    allow("speech", "speech editor media core")
    allow("updater", "updater core")
    allow("uitesting", "uitesting editor engine media core")
    # The folders of src/editor and src/engine, bottom first; "." is the root.
    folders("editor", "ports files analysis jobs speech pictures model . commands adapters")
    folders("engine", "errors text color cache stills build export proxies plan .")
  }
  function folders(of, list,    parts, count, i) {
    count = split(list, parts, " ")
    for (i = 1; i <= count; i++) rank[of, parts[i]] = i
    ordered[of] = 1
  }
  function allow(from, list,    parts, i) {
    split(list, parts, " ")
    for (i in parts) may[from, parts[i]] = 1
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    n++; files[n] = file; lines[n] = line; texts[n] = text
    target = ""
    if (match(text, /"[^"]+"/)) target = substr(text, RSTART + 1, RLENGTH - 2)
    targets[n] = target
    if (file ~ /^src\/media\/.*\.h$/ && text ~ ffmpeg) private["media/" substr(file, 11)] = 1
  }
  END {
    # Headers that include a private header are private too.
    do {
      grown = 0
      for (i = 1; i <= n; i++) {
        if (files[i] !~ /^src\/media\/.*\.h$/) continue
        header = "media/" substr(files[i], 11)
        if (!(header in private) && (targets[i] in private)) { private[header] = 1; grown = 1 }
      }
    } while (grown)

    failures = 0
    count = split(loose, looseFiles, "\n")
    for (i = 1; i <= count; i++) {
      if (looseFiles[i] == "") continue
      print looseFiles[i] ": an interface file outside the folders of src/ui (window, widgets or a feature)"
      failures++
    }
    for (i = 1; i <= n; i++) {
      depth = split(files[i], path, "/")
      from = (path[1] == "src" || path[1] == "tests") ? path[2] : ""
      split(targets[i], into, "/")
      to = into[1]
      if ((from in layer) && (to in layer) && targets[i] ~ /\// && !((from, to) in may)) {
        print files[i] ":" lines[i] ": the " from " layer includes the " to " layer: " texts[i]
        failures++
      }
      if (path[1] == "src" && (from in ordered) && to == from) {
        inner = (depth > 3) ? path[3] : "."
        n_into = split(targets[i], into, "/")
        below = (n_into > 2) ? into[2] : "."
        if (!((from, inner) in rank) || !((from, below) in rank)) {
          print files[i] ":" lines[i] ": a folder of the " from " outside its order: " texts[i]
          failures++
        } else if (rank[from, below] > rank[from, inner]) {
          print files[i] ":" lines[i] ": src/" from "/" inner " includes src/" from "/" below ", a folder above it: " texts[i]
          failures++
        }
      }
      if (files[i] ~ /^src\/ui\/[^\/]+\// && targets[i] ~ /^ui\/[^\/]+\//) {
        split(files[i], fromPath, "/")
        split(targets[i], toPath, "/")
        fromFolder = fromPath[3]
        toFolder = toPath[2]
        if (fromFolder != toFolder && fromFolder != "window" && toFolder != "widgets") {
          if (fromFolder == "widgets") what = "the shared widgets include the " toFolder " feature"
          else if (toFolder == "window") what = "the " fromFolder " feature includes the window"
          else what = "the " fromFolder " feature includes the " toFolder " feature (only the window assembles features)"
          print files[i] ":" lines[i] ": " what ": " texts[i]
          failures++
        }
      }
      if (files[i] ~ places) continue
      if (texts[i] ~ ffmpeg) {
        print files[i] ":" lines[i] ": an FFmpeg header outside the media layer: " texts[i]
        failures++
      } else if (targets[i] in private) {
        print files[i] ":" lines[i] ": " targets[i] " shows FFmpeg outside the media layer: " texts[i]
        failures++
      }
    }
    if (failures > 0) {
      print "layer check: " failures " wrong include(s) or misplaced file(s)"
      exit 1
    }
    print "layer check: includes point down the layers, the folders of src/editor, src/engine and src/ui, and FFmpeg stays in the media layer"
  }' <<<"$includes" || status=1

writable_accessor='^[[:space:]]*Document[[:space:]]*&[[:space:]]*document[[:space:]]*\('
writes=$(grep -nE "$writable_accessor" src/editor/AppModel.h 2>/dev/null | sed 's|^|src/editor/AppModel.h:|' || true)
outside=$(grep -rnE 'editor/EditableDocument\.h|(^|[^[:alnum:]_])editableDocument([^[:alnum:]_]|$)' src \
  --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '^src/editor/' || true)
writes=$(printf '%s\n%s' "$writes" "$outside" | sed '/^$/d')
if [[ -n "$writes" ]]; then
  sed 's/$/  <- a writable project outside the editor; call an editor command/' <<<"$writes"
  echo "layer check: $(wc -l <<<"$writes") writable handle(s) on the project outside src/editor"
  status=1
else
  echo "layer check: only the editor writes the project"
fi

# Two folders are sorted once more, bottom first, each subfolder including
# only itself and the ones before it, and no source file straight in them:
# src/core by subject, and src/editor/commands by kind.
nested_orders=(
  "src/core core values project editing captions files updates"
  "src/editor/commands editor/commands rules queries edits playback work session"
)
for entry in "${nested_orders[@]}"; do
  read -r folder prefix order <<<"$entry"
  loose=$(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort || true)
  subfolders=$(find "$folder" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort || true)
  awk -v folder="$folder" -v prefix="$prefix" -v order="$order" -v loose="$loose" -v subfolders="$subfolders" '
    BEGIN {
      count = split(order, names, " ")
      for (i = 1; i <= count; i++) rank[names[i]] = i
      failures = 0
      count = split(loose, files, "\n")
      for (i = 1; i <= count; i++) {
        if (files[i] == "") continue
        print files[i] ": a file straight under " folder ", outside its folders (" order ")"
        failures++
      }
      count = split(subfolders, found, "\n")
      for (i = 1; i <= count; i++) {
        name = substr(found[i], length(folder) + 2)
        if (found[i] == "" || (name in rank)) continue
        print found[i] ": a folder outside the order of " folder " (" order ")"
        failures++
      }
    }
    {
      file = $0; sub(/:.*/, "", file)
      if (index(file, folder "/") != 1) next
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      if (!match(text, /"[^"]+"/)) next
      target = substr(text, RSTART + 1, RLENGTH - 2)
      if (index(target, prefix "/") != 1) next
      inner = substr(file, length(folder) + 2)
      if (inner !~ /\//) next # straight in the folder: named above
      sub(/\/.*/, "", inner)
      below = substr(target, length(prefix) + 2)
      if (below ~ /\//) sub(/\/.*/, "", below); else below = "."
      if (!(inner in rank)) next # a folder outside the order: named above
      if (!(below in rank)) {
        print file ":" line ": includes a file outside the folders of " folder ": " text
        failures++
      } else if (rank[below] > rank[inner]) {
        print file ":" line ": " folder "/" inner " includes " folder "/" below ", a folder above it: " text
        failures++
      }
    }
    END {
      if (failures > 0) { print "layer check: " failures " wrong include(s) or misplaced file(s) in " folder; exit 1 }
      print "layer check: the folders of " folder " keep their order"
    }' <<<"$includes" || status=1
done

exit "$status"
