#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace netvell {

// An IPv4 address field: four fields of 0 to 255 with dots between them, one tab stop.
// The value is 32 bits with the first field in the most significant byte; a blank field
// reads as 0. Typing takes digits only; a dot or a third digit moves on to the next field,
// Backspace or Left at a field's start moves back, Right at its end moves on.
class IpAddressEdit final : public QFrame {
 public:
  static constexpr int kFields = 4;

  explicit IpAddressEdit(QWidget* parent = nullptr);

  std::uint32_t value() const;
  void setValue(std::uint32_t value);
  // The value in dotted form, blank fields as 0.
  QString text() const;
  QLineEdit* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int indexOf(const QObject* object) const;
  void moveTo(int index, bool selectAll, bool atEnd);
  void onEdited(int index);

  std::array<QLineEdit*, kFields> fields_{};
  std::array<QLabel*, kFields - 1> dots_{};
};

}  // namespace netvell
