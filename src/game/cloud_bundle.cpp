/*
 * Packs named byte arrays into a zip archive held in memory, and reads chosen members back out of
 * one. make_zip() gives a whole archive or nothing, while read_members() can return some members
 * along with flags for what went wrong, so a caller has to look at both.
 */
#include "game/cloud_bundle.h"

#include <zip.h>

namespace yc::cloud {

std::optional<QByteArray> make_zip(const std::vector<Member>& members) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!mem) return std::nullopt;
  // Kept after the archive closes over it, so that its bytes can be read back.
  zip_source_keep(mem);
  zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
  if (!za) {
    zip_source_free(mem);
    zip_error_fini(&err);
    return std::nullopt;
  }
  bool ok = true;
  for (const Member& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
    // A successful add hands src to the archive; after a failed one it is still ours to free. With
    // ZIP_FL_OVERWRITE a later member replaces an earlier one of the same name.
    if (!src || zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      ok = false;
      break;
    }
  }
  // The members' bytes stay alive until the archive is written here.
  if (!ok) {
    zip_discard(za);
    zip_source_free(mem);
    return std::nullopt;
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(za) < 0) {
    zip_discard(za);
    zip_source_free(mem);
    return std::nullopt;
  }
  std::optional<QByteArray> out;
  zip_stat_t st;
  if (zip_source_stat(mem, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(mem) == 0) {
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    // A short read leaves out empty, so uninitialized bytes are never returned.
    if (zip_source_read(mem, bytes.data(), st.size) == zip_int64_t(st.size)) out = std::move(bytes);
    zip_source_close(mem);
  }
  zip_source_free(mem);
  zip_error_fini(&err);
  return out;
}

Unpacked read_members(const QByteArray& archive, const std::vector<std::string>& names, qint64 cap) {
  Unpacked out;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &err);
  if (!src) return out;
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  zip_error_fini(&err);
  if (!za) {
    zip_source_free(src);
    return out;
  }
  out.opened = true;
  for (const std::string& name : names) {
    // The whole entry name as stored: "dir/save.json" or "../save.json" is another entry.
    const zip_int64_t index = zip_name_locate(za, name.c_str(), ZIP_FL_ENC_RAW);
    // An absent name sets no flag; it is simply missing from the result.
    if (index < 0) continue;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > zip_uint64_t(cap)) {
      out.too_large = true;
      continue;
    }
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(index), 0);
    if (!f) {
      // The loop goes on, so opened can be false while members still holds other entries.
      out.opened = false;
      continue;
    }
    // One byte beyond the cap tells a member that unpacks to more than it claims.
    QByteArray bytes(qsizetype(cap + 1), Qt::Uninitialized);
    qint64 got = 0;
    // With a cap of 10 the buffer holds 11 bytes: a member of exactly 10 ends on a read of 0,
    // while an 11th byte ends the loop and marks it too large.
    while (got <= cap) {
      const zip_int64_t n = zip_fread(f, bytes.data() + got, zip_uint64_t(cap + 1 - got));
      if (n <= 0) {
        if (n < 0) got = -1;
        break;
      }
      got += n;
    }
    zip_fclose(f);
    if (got < 0) {
      out.opened = false;
      continue;
    }
    if (got > cap) {
      out.too_large = true;
      continue;
    }
    bytes.truncate(qsizetype(got));
    out.members[name] = std::move(bytes);
  }
  zip_close(za);
  return out;
}

}  // namespace yc::cloud
