/*
 * Reads and writes a length-prefixed cp1252 string in a field of ancho bytes: one count byte, then
 * at most ancho - 1 characters.
 */
#include "platform/fs/CadenaCorta.h"

#include "platform/fs/Texto.h"

#include <algorithm>

namespace fs {

QString LeeCadenaCorta(QByteArrayView bytes, qsizetype posicion, int ancho) {
  // Clamping to ancho - 1 keeps a bad count byte from reading past the field.
  const int largo = std::min<int>(static_cast<unsigned char>(bytes[posicion]), ancho - 1);
  return DeCp1252(bytes.data() + posicion + 1, largo);
}

void EscribeCadenaCorta(QByteArray& bytes, qsizetype posicion, int ancho, const QString& texto) {
  const QStringView cabe = texto.size() < ancho ? QStringView(texto) : QStringView(texto).left(ancho - 1);
  bytes[posicion] = static_cast<char>(cabe.size());
  ACp1252(cabe, bytes.data() + posicion + 1);
}

}  // namespace fs
