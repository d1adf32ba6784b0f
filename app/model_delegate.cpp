/*
 * Gives a plan's model cell a combo box of the known models in list order, opens it at the cell's
 * current text, and writes a model back only when a listed one is shown.
 */
#include "app/model_delegate.h"

#include <QComboBox>

#include "frontend/model_list.h"

namespace netvell {

QWidget* ModelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* models = new QComboBox(parent);
  models->setObjectName(QStringLiteral("modelEditor"));
  models->setAccessibleName(QStringLiteral("Model"));
  for (const std::string& model : frontend::modelsInListOrder()) models->addItem(QString::fromStdString(model));
  return models;
}

void ModelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* models = static_cast<QComboBox*>(editor);
  // A model the list does not know (typed into a file) stays until another is chosen.
  models->setCurrentIndex(models->findText(index.data(Qt::EditRole).toString()));
}

void ModelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* models = static_cast<QComboBox*>(editor);
  // Index -1 means no listed model is shown, and writing nothing then keeps the cell's own text.
  if (models->currentIndex() >= 0) model->setData(index, models->currentText(), Qt::EditRole);
}

}  // namespace netvell
