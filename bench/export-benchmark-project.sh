# The export benchmark's media and projects, for the benchmark scripts to
# source from their work folder (`$work`): three 1920×1080 clips of 6 s with
# tones and a pink-noise music bed, made once with the ffmpeg command line;
# the benchmark project (1080×1920 at 30 fps, three fitted scenes joined by
# two dissolves, a title, the music ducked under the scene sound: 17 s) and a
# short one of its first second (30 frames, the first scene, the music and
# the title shown from the first frame, so the text pass starts with it).
#
# The mixed project (16.6 s, 498 frames of 1080×1920 at 30 fps) has a scene
# of every kind: a landscape clip filled, a 4032×3024 photo zooming in by
# 15 %, a landscape clip fitted on its blurred background with the warm look,
# a phone clip stored on its side with a display matrix, scaled 1.2 and moved,
# and a clip at twice its speed; joined by a dissolve, a push to the left, a
# wipe and a fade through black; a logo above them all, a title, a caption,
# a voice clip and a short music bed looped and ducked under the voice.

fps=30
font=$(fc-match "Inter:bold" -f '%{file}')
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

make_clip() { # name hue tone
    [[ -f "$1.mp4" ]] && return
    ff -f lavfi -i "testsrc2=s=1920x1080:r=30:d=6" -f lavfi -i "sine=f=$3:r=48000:d=6" \
        -vf "hue=h=$2" -c:v libx264 -preset veryfast -crf 20 -g 30 -pix_fmt yuv420p \
        -c:a aac -b:a 192k -ac 2 -shortest "$1.mp4"
}

make_benchmark_media() {
    echo "making media in $work"
    make_clip clipA 0 440
    make_clip clipB 120 550
    make_clip clipC 240 660
    [[ -f music.m4a ]] || ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:r=48000:d=20" -ac 2 -c:a aac -b:a 192k music.m4a
}

make_mixed_media() {
    make_benchmark_media
    [[ -f photo.jpg ]] || ff -f lavfi -i "testsrc2=s=4032x3024" -vf "noise=alls=6" -frames:v 1 -q:v 3 photo.jpg
    if [[ ! -f phone.mp4 ]]; then
        # Recorded upright, stored on its side: the display matrix turns it back.
        ff -f lavfi -i "testsrc2=s=1080x1920:r=30:d=6" -f lavfi -i "sine=f=330:r=48000:d=6" \
            -vf "transpose=2,noise=alls=6:allf=t,format=yuv420p" -c:v libx264 -preset veryfast -crf 20 -g 30 \
            -c:a aac -b:a 192k -ac 2 -shortest phone-stored.mp4
        ff -i phone-stored.mp4 -c copy -metadata:s:v:0 rotate=270 phone.mp4
        rm -f phone-stored.mp4
    fi
    [[ -f logo.png ]] || ff -f lavfi -i "color=c=orange:s=400x400" -frames:v 1 \
        -vf "format=rgba,geq=r=255:g=150:b=20:a='if(lt(hypot(X-200,Y-200),180),255,0)'" logo.png
    [[ -f voice.m4a ]] || ff -f lavfi -i "sine=f=220:r=48000:d=4" -af "tremolo=f=4:d=0.8,volume=2" -ac 2 \
        -c:a aac -b:a 192k voice.m4a
    [[ -f music-short.m4a ]] || ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:r=48000:d=7" -ac 2 \
        -c:a aac -b:a 192k music-short.m4a
}

scene() { # id path transition muted [trimEnd]
    cat <<JSON
    { "id" : "$1", "path" : "$work/$2", "kind" : "video", "sourceDuration" : 6, "trimStart" : 0, "trimEnd" : ${5:-0},
      "imageDuration" : 3, "transition" : "$3", "transitionDuration" : 0.5, "fit" : "fit",
      "backgroundTreatment" : "color", "volume" : 1, "muted" : $4 }
JSON
}

project_with_scenes() { # scenes (JSON list items) [title start] [title duration]
    cat <<JSON
{
  "formatVersion" : 10, "name" : "Export benchmark", "canvas" : "portrait",
  "background" : { "red" : 0, "green" : 0, "blue" : 0, "alpha" : 1 },
  "exportPreset" : "social1080", "frameRate" : $fps,
  "scenes" : [
$1
  ],
  "texts" : [
    { "id" : "0A1B2C3D-0000-4000-8000-000000000010", "text" : "Norvo benchmark", "start" : ${2:-1}, "duration" : ${3:-4},
      "x" : 0.1, "y" : 0.72, "width" : 0.8, "fontName" : "System", "fontSize" : 64, "weight" : 0.4,
      "alignment" : "center", "color" : { "red" : 1, "green" : 1, "blue" : 1, "alpha" : 1 },
      "background" : { "red" : 0, "green" : 0, "blue" : 0, "alpha" : 0.35 }, "cornerRadius" : 18,
      "shadow" : false, "animation" : "none" }
  ],
  "music" : { "path" : "$work/music.m4a", "sourceDuration" : 20, "volume" : 0.65, "fadeIn" : 0.5, "fadeOut" : 2,
              "loop" : true, "duckingEnabled" : true, "duckingLevel" : 0.25 }
}
JSON
}

write_benchmark_project() { # file
    project_with_scenes "$(scene 0A1B2C3D-0000-4000-8000-000000000001 clipA.mp4 cut false),
$(scene 0A1B2C3D-0000-4000-8000-000000000002 clipB.mp4 dissolve false),
$(scene 0A1B2C3D-0000-4000-8000-000000000003 clipC.mp4 dissolve true)" > "$1"
}

write_short_benchmark_project() { # file
    project_with_scenes "$(scene 0A1B2C3D-0000-4000-8000-000000000001 clipA.mp4 cut false 5)" 0 1 > "$1"
}

# A scene of the mixed project: id, path, kind, transition, then the fields
# that differ from a plain filled scene (JSON members, each ending in a comma).
mixed_scene() {
    cat <<JSON
    { "id" : "0A1B2C3D-0000-4000-8000-0000000001$1", "path" : "$work/$2", "kind" : "$3", "transition" : "$4",
      "transitionDuration" : 0.5, "fit" : "fill", "trimStart" : 0, "imageDuration" : 3, $5
      "volume" : 1 }
JSON
}

write_mixed_project() { # file
    local logo
    logo=$(mixed_scene 10 logo.png image cut '"sourceDuration" : 0, "trimEnd" : 0, "fit" : "fit", "scale" : 0.2,
      "offsetX" : 0.7, "offsetY" : -0.8, "muted" : true,')
    cat > "$1" <<JSON
{
  "formatVersion" : 10, "name" : "Mixed export benchmark", "canvas" : "portrait",
  "background" : { "red" : 0, "green" : 0, "blue" : 0, "alpha" : 1 },
  "exportPreset" : "social1080", "frameRate" : $fps,
  "scenes" : [
$(mixed_scene 01 clipA.mp4 video cut '"sourceDuration" : 6, "trimEnd" : 2, "muted" : false,'),
$(mixed_scene 02 photo.jpg image dissolve '"sourceDuration" : 0, "trimEnd" : 0, "imageDuration" : 3.6,
      "photoMotion" : "zoomIn", "motionAmount" : 0.15, "muted" : true,'),
$(mixed_scene 03 clipB.mp4 video pushLeft '"sourceDuration" : 6, "trimStart" : 1, "trimEnd" : 1, "fit" : "fit",
      "backgroundTreatment" : "blur", "backgroundBlur" : 0.5, "backgroundDim" : 0.15,
      "adjustments" : { "contrast" : 0.08, "saturation" : 0.12, "temperature" : 0.24, "tint" : 0.04 },
      "muted" : true,'),
$(mixed_scene 04 phone.mp4 video wipe '"sourceDuration" : 6, "trimEnd" : 2, "scale" : 1.2, "offsetX" : 0.1,
      "offsetY" : -0.05, "muted" : true,'),
$(mixed_scene 05 clipC.mp4 video fadeBlack '"sourceDuration" : 6, "trimEnd" : 0, "playbackRate" : 2,
      "muted" : false,')
  ],
  "overlays" : [
    { "id" : "0A1B2C3D-0000-4000-8000-000000000201", "start" : 0, "duration" : 16.6, "scene" :
$logo }
  ],
  "texts" : [
    { "id" : "0A1B2C3D-0000-4000-8000-000000000010", "text" : "Norvo benchmark", "start" : 0.5, "duration" : 3,
      "x" : 0.1, "y" : 0.72, "width" : 0.8, "fontName" : "System", "fontSize" : 64, "weight" : 0.4,
      "alignment" : "center", "color" : { "red" : 1, "green" : 1, "blue" : 1, "alpha" : 1 },
      "background" : { "red" : 0, "green" : 0, "blue" : 0, "alpha" : 0.35 }, "cornerRadius" : 18,
      "shadow" : false, "animation" : "none" },
    { "id" : "0A1B2C3D-0000-4000-8000-000000000011", "text" : "A caption under the voice", "start" : 7.5,
      "duration" : 4, "x" : 0.1, "y" : 0.84, "width" : 0.8, "fontName" : "System", "fontSize" : 44,
      "weight" : 0.3, "alignment" : "center", "color" : { "red" : 1, "green" : 1, "blue" : 1, "alpha" : 1 },
      "background" : { "red" : 0, "green" : 0, "blue" : 0, "alpha" : 0.6 }, "cornerRadius" : 8,
      "shadow" : false, "animation" : "none", "isCaption" : true }
  ],
  "audioClips" : [
    { "id" : "0A1B2C3D-0000-4000-8000-000000000301", "path" : "$work/voice.m4a", "sourceDuration" : 4,
      "start" : 7.5, "trimStart" : 0, "trimEnd" : 0, "playbackRate" : 1, "volume" : 1, "fadeIn" : 0,
      "fadeOut" : 0, "ducksMusic" : true }
  ],
  "music" : { "path" : "$work/music-short.m4a", "sourceDuration" : 7, "volume" : 0.65, "fadeIn" : 0.5,
              "fadeOut" : 2, "loop" : true, "duckingEnabled" : true, "duckingLevel" : 0.25 }
}
JSON
}
