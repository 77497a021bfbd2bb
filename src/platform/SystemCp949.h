// The system's own CP949 converter, asked one byte or one pair of bytes at a time: what
// Cp949Table is built from. In a file of each system.
#pragma once

namespace velmorant {

class SystemCp949
{
public:
    SystemCp949();
    ~SystemCp949();
    SystemCp949(const SystemCp949 &) = delete;
    SystemCp949 &operator=(const SystemCp949 &) = delete;

    // Whether the system has CP949 at all.
    bool available() const;
    // What one byte from 0x80 up is on its own: its character, Cp949Table::Lead or
    // Cp949Table::Invalid.
    char16_t single(unsigned char byte) const;
    // The one character that a lead byte and the byte after it make, or Cp949Table::Invalid.
    char16_t pair(unsigned char lead, unsigned char trail) const;

private:
    void *m_converter = nullptr; // the system's, where it keeps one
};

} // namespace velmorant
