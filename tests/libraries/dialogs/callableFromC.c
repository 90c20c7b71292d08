/* The dialog header is a C header: a caller written in C links against the same functions. */
#include "platform/Dialogs.h"

#include <stddef.h>

int askOverwriteFromC(void) {
    return tinyfd_messageBox("Morvelane - preset export", "Overwrite?", "yesno", "question", 0);
}

const char* chooseSavePathFromC(void) {
    const char* const patterns[] = {"*.xml"};
    return tinyfd_saveFileDialog("Preset Export Location", "/home/alice/", 1, patterns,
                                 "XML files");
}

const char* chooseOpenPathFromC(void) {
    const char* const patterns[] = {"*.xml"};
    return tinyfd_openFileDialog("Preset File", NULL, 1, patterns, "XML files", 0);
}
