#pragma once

/* Message boxes and file dialogs with the calls and answers of tinyfiledialogs. Texts and paths
 * are UTF-8; a NULL text reads as empty. Callable from C and C++; nothing is thrown out of them,
 * and none of them ever waits for input on a console. */

#ifdef __cplusplus
extern "C" {
#endif

/* Shows a message and waits for the user. dialogType "yesno" gives yes and no buttons, any other
 * type one OK button; iconType "info", "warning" or "question"; defaultButton 1 makes yes the
 * default, 0 no. Returns 1 for OK or yes and 0 for no. When no dialog can be shown, the default
 * button's answer comes back: 1 for an OK box, defaultButton's for a yes/no box. */
int tinyfd_messageBox(const char* title, const char* message, const char* dialogType,
                      const char* iconType, int defaultButton);

/* Asks for the path of a file to write, starting at defaultPathAndFile (a folder ending with a
 * separator, or a folder and file name). The filter lists filterPatternCount patterns such as
 * "*.xml" under filterDescription. Returns the chosen path, or NULL when the user cancels or no
 * dialog can be shown. The text stays valid until the calling thread's next file dialog. A file
 * that already exists is only returned after the user has agreed to replace it. */
char* tinyfd_saveFileDialog(const char* title, const char* defaultPathAndFile,
                            int filterPatternCount, const char* const* filterPatterns,
                            const char* filterDescription);

/* Asks for one existing file, with the arguments and the result of tinyfd_saveFileDialog.
 * The selection is always single, whatever allowMultipleSelects asks. */
char* tinyfd_openFileDialog(const char* title, const char* defaultPathAndFile,
                            int filterPatternCount, const char* const* filterPatterns,
                            const char* filterDescription, int allowMultipleSelects);

/* 1 when the calling thread's latest dialog of the three above could not be shown at all (no
 * dialog program could run, or the system refused), 0 when the user saw it. */
int platformDialogNotShown(void);

#ifdef __cplusplus
}
#endif
