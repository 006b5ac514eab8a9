# The export benchmark's media and projects, for the benchmark scripts to
# source from their work folder (`$work`): three 1920×1080 clips of 6 s with
# tones and a pink-noise music bed, made once with the ffmpeg command line;
# the benchmark project (1080×1920 at 30 fps, three fitted scenes joined by
# two dissolves, a title, the music ducked under the scene sound: 17 s) and a
# short one of its first second (30 frames, the first scene, the music and
# the title shown from the first frame, so the text pass starts with it).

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
