# Precompiled headers: the standard library, Qt, nlohmann-json and GoogleTest
# headers make up nine tenths of what a file of ours compiles (a small editor
# file reads some 185,000 lines, 5,000 of them ours). Each target compiles the
# set it needs once, and every file of the target starts from it. Only outside
# headers go in: a file of ours still includes what it uses, and a change to
# one of our headers rebuilds no precompiled header.
option(NORVO_PRECOMPILED_HEADERS "Precompile the outside headers most files include" ON)

set(NORVO_PCH_STANDARD
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <exception> <filesystem> <fstream> <functional> <limits>
  <map> <memory> <mutex> <numeric> <optional> <set> <span> <sstream> <stdexcept> <stop_token>
  <string> <string_view> <system_error> <thread> <tuple> <unordered_map> <utility> <variant>
  <vector>)
set(NORVO_PCH_JSON <nlohmann/json.hpp>)
set(NORVO_PCH_QT_GUI
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QImage> <QObject> <QPainter>
  <QPainterPath> <QPointF> <QPointer> <QRectF> <QSize> <QSizeF> <QString> <QStringList>
  <QTimer> <QUrl>)
set(NORVO_PCH_QT_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QEvent> <QHBoxLayout> <QLabel>
  <QLineEdit> <QMenu> <QMouseEvent> <QPaintEvent> <QPushButton> <QScrollArea> <QScrollBar>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(NORVO_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# norvo_precompile(<target> [JSON] [QT_GUI] [QT_WIDGETS] [TESTS]) gives
# <target> the standard set and each named set. A set a target's own
# libraries do not provide must not be named: the core never sees Qt. A target
# of a few files compiles faster without: the headers would be compiled once
# for it and then read back as often as they would have been compiled.
function(norvo_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(NOT NORVO_PRECOMPILED_HEADERS OR count LESS 4)
    return()
  endif()
  cmake_parse_arguments(ARG "JSON;QT_GUI;QT_WIDGETS;TESTS" "" "" ${ARGN})
  set(headers ${NORVO_PCH_STANDARD})
  foreach(set JSON QT_GUI QT_WIDGETS TESTS)
    if(ARG_${set})
      list(APPEND headers ${NORVO_PCH_${set}})
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
