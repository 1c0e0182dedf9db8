#pragma once
// User-visible texts of GUI-free code. The code keeps the text as it is (a plain string
// literal) and marks it with ZORODIV_TR_NOOP(context, text), which expands to the text alone;
// lupdate finds the marked texts when told the macro is QT_TRANSLATE_NOOP's
// (-tr-function-alias QT_TRANSLATE_NOOP+=ZORODIV_TR_NOOP,QT_TRANSLATE_NOOP+=ZORODIV_MESSAGE,
// the second for the messages of platform/message.h). The window that shows such a text
// translates it there, with QCoreApplication::translate(context, text); a text not found in
// the translation (and every text without one) is shown as it stands.
#define ZORODIV_TR_NOOP(context, text) text
