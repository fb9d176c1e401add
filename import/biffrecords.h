#pragma once

#include <QByteArrayView>
#include <QtEndian>

// The records of a BIFF8 workbook stream: a type, a length, then the body.

struct BiffRecord {
    quint16 type = 0;
    QByteArrayView body;
};

// Walks the records of the stream from an offset; stops at its end or at a
// record that runs past it.
class BiffRecordReader {
public:
    BiffRecordReader(QByteArrayView stream, qsizetype offset) : m_stream(stream), m_pos(offset) {}

    bool next(BiffRecord &record)
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            return false;
        const quint16 length = qFromLittleEndian<quint16>(m_stream.data() + m_pos + 2);
        if (m_pos + 4 + length > m_stream.size())
            return false;
        record.type = qFromLittleEndian<quint16>(m_stream.data() + m_pos);
        record.body = m_stream.sliced(m_pos + 4, length);
        m_pos += 4 + length;
        return true;
    }

    // Where the next record begins.
    qsizetype position() const { return m_pos; }

private:
    QByteArrayView m_stream;
    qsizetype m_pos;
};

// Little-endian fields of a body; 0 where the body is too short.
inline quint16 u16(QByteArrayView body, qsizetype at)
{
    return at >= 0 && at + 2 <= body.size() ? qFromLittleEndian<quint16>(body.data() + at) : 0;
}

inline quint32 u32(QByteArrayView body, qsizetype at)
{
    return at >= 0 && at + 4 <= body.size() ? qFromLittleEndian<quint32>(body.data() + at) : 0;
}
