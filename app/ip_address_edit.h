#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace netvell {

// An IPv4 address field: four fields of 0 to 255 with dots between them, one tab stop.
// The value is 32 bits with the first field in the most significant byte; a blank field
// reads as 0.
//
// Typing a dotted address from the first field gives exactly that address, whatever the
// fields held: a field reached by moving on is selected, so typing replaces it. Fields take
// digits only; a digit that would make a field read above 255 is refused with a note at the
// field, and a digit typed at the end of a full field starts the next one (what a digit does
// is frontend::addressFieldDigit). A third digit moves on by itself, and a
// separator ("." or "," as on the keypad, or a blank) typed right after that is absorbed;
// otherwise a separator moves on only from a field the user has typed in since entering it.
// Backspace or Left at a field's start moves back, Right at its end moves on, Home and End go
// to the start and the end of the whole address. A whole dotted address pasted into any field
// fills all four.
class IpAddressEdit final : public QFrame {
 public:
  static constexpr int kFields = 4;
  using Fields = std::array<QString, kFields>;

  explicit IpAddressEdit(QWidget* parent = nullptr);

  std::uint32_t value() const;
  void setValue(std::uint32_t value);
  // The value in dotted form, blank fields as 0.
  QString text() const;
  QLineEdit* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  // Names the control and each of its fields for assistive technology.
  void setAccessibleNames(const QString& name);

  // The four fields of a dotted address ("10.0.1.2", blanks around it allowed), each 0 to 255;
  // nullopt for anything else.
  static std::optional<Fields> splitDotted(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Cursor { SelectAll, Start, End };

  int indexOf(const QObject* object) const;
  void moveTo(int index, Cursor cursor);
  void onEdited(int index);
  bool onKey(int index, const QKeyEvent& key);
  bool onDigit(int index, const QKeyEvent& key);
  bool pasteAddress(const QString& text);

  std::array<QLineEdit*, kFields> fields_{};
  std::array<QLabel*, kFields - 1> dots_{};
  // Whether the user typed in a field since it was entered.
  std::array<bool, kFields> typed_{};
  // A field was just left by its third digit: the separator the user types next is that move.
  bool movedOnByDigits_ = false;
};

}  // namespace netvell
