# Application core, gadgets, value types and persistence.
list(APPEND GLOOB_APP_SOURCES
  App.cpp
  Button.cpp
  DiagnosticLog.cpp
  EditBox.cpp
  FileUtil.cpp
  HighScoreList.cpp
  Hyperlink.cpp
  Gadget.cpp
  GadgetManager.cpp
  Geometry.cpp
  FieldReader.cpp
  IOBuffer.cpp
  Keyboard.cpp
  Object.cpp
  ObjectManager.cpp
  Oscillator.cpp
  ProfileManager.cpp
  Random.cpp
  Rect.cpp
  Registry.cpp
  RScript.cpp
  Slider.cpp
  String.cpp
  TextFormat.cpp
  WebClient.cpp
)
