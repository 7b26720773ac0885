#pragma once

namespace tavrolin {

// The results a dialog closes with (QDialog::exec's return value).
// mrNone on a button means that pressing it does not close the dialog.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

} // namespace tavrolin
