#pragma once
// What the program sets on its application object before the first window: its name and Qt's
// own texts in Czech.

class QApplication;
class QTranslator;

namespace zborn {

// The name without a display name, so that a caption reads exactly as the screen sets it (the
// window system would append the display name); Qt's Czech translations, whose translator is
// returned (nullptr when they are not installed).
QTranslator* setUpApplication(QApplication& app);

}  // namespace zborn
