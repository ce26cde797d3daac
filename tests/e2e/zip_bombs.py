"""ZIP archives whose entries inflate to far more than they take, made at test time (never
committed): a deflate stream of zeros is built from one repeated, self-contained block, so that a
gigabyte-sized entry costs a few milliseconds and about a megabyte."""

import struct
import zlib

BLOCK = 1 << 20


def _zero_blocks():
    """One MiB of zeros as a raw deflate piece that can be repeated, and the stream's final piece."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    # A full flush ends on a byte boundary with no reference to earlier data.
    block = compressor.compress(bytes(BLOCK)) + compressor.flush(zlib.Z_FULL_FLUSH)
    return block, compressor.flush(zlib.Z_FINISH)


def zeros_entry(size):
    """(deflate data, CRC-32) of `size` zero bytes; `size` a multiple of one MiB."""
    assert size % BLOCK == 0
    block, end = _zero_blocks()
    crc = 0
    zeros = bytes(BLOCK)
    for _ in range(size // BLOCK):
        crc = zlib.crc32(zeros, crc)
    return block * (size // BLOCK) + end, crc


def archive(entries):
    """The bytes of a ZIP archive of deflated entries, each (name, data, crc, declared size); sizes
    from 4 GiB up are written in ZIP64 form."""
    local, central = bytearray(), bytearray()
    for name, data, crc, declared in entries:
        encoded = name.encode("utf-8")
        zip64 = declared >= 0xFFFFFFFF or len(data) >= 0xFFFFFFFF
        sizes = (0xFFFFFFFF, 0xFFFFFFFF) if zip64 else (len(data), declared)
        extra = struct.pack("<HHQQ", 1, 16, declared, len(data)) if zip64 else b""
        version = 45 if zip64 else 20
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0x800, 8, 0, 0x21, crc, *sizes,
                             len(encoded), len(extra)) + encoded + extra + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, version, version, 0x800, 8, 0, 0x21, crc,
                               *sizes, len(encoded), len(extra), 0, 0, 0, 0, offset) + encoded + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return bytes(local + central + end)


def bomb(name, size, declared=None):
    """An archive entry of `size` zeros declaring `declared` bytes (default: the truth)."""
    data, crc = zeros_entry(size)
    return (name, data, crc, size if declared is None else declared)
