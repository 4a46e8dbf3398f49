/*
 * Builds a fixed-size password dialog around one masked line edit whose text is kept only when
 * Enter is pressed.
 */
#include "link/AccessCodeDialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

AccessCodeDialog::AccessCodeDialog(const QString &caption, QWidget *parent)
    : QDialog(parent), m_box(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmEnterPassword"));
    setWindowTitle(caption);
    m_box->setObjectName(QStringLiteral("txtPassword"));
    m_box->setEchoMode(QLineEdit::Password);
    m_box->setMinimumWidth(220);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Stored before accept, so stringPassword holds it once exec returns.
    connect(m_box, &QLineEdit::returnPressed, this, [this] {
        m_password = m_box->text();
        accept();
    });
}
