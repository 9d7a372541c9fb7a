#include "math/BasisNames.h"

namespace {

// The list for one to three spins, else the empty list.
const char* const* pick(int spins, const char* const* empty, const char* const* one, const char* const* two,
                        const char* const* three) {
  switch (spins) {
    case 1:
      return one;
    case 2:
      return two;
    case 3:
      return three;
  }
  return empty;
}

}  // namespace

// Cartesian products of Ie, Ix, Iy, Iz, by the number of spins acted on.
const char* const* Istrlist(int spins) {
  static const char* const XYZ_0[] = {nullptr};
  static const char* const XYZ_1[] = {"Ie", "Ix", "Iy", "Iz", nullptr};
  static const char* const XYZ_2[] = {"Iee", "Ixe", "Iye", "Ize", "Iex", "Iey", "Iez", "Ixx",  "Iyx",
                                      "Izx", "Ixy", "Iyy", "Izy", "Ixz", "Iyz", "Izz", nullptr};
  static const char* const XYZ_3[] = {
      "Ieee", "Ixee", "Iyee", "Izee", "Iexe", "Ieye", "Ieze", "Ieex", "Ieey", "Ieez", "Ixxe", "Iyxe", "Izxe",
      "Ixye", "Iyye", "Izye", "Ixze", "Iyze", "Izze", "Ixex", "Iyex", "Izex", "Iexx", "Ieyx", "Iezx", "Ixey",
      "Iyey", "Izey", "Iexy", "Ieyy", "Iezy", "Ixez", "Iyez", "Izez", "Iexz", "Ieyz", "Iezz", "Ixxx", "Iyxx",
      "Izxx", "Ixyx", "Iyyx", "Izyx", "Ixzx", "Iyzx", "Izzx", "Ixxy", "Iyxy", "Izxy", "Ixyy", "Iyyy", "Izyy",
      "Ixzy", "Iyzy", "Izzy", "Ixxz", "Iyxz", "Izxz", "Ixyz", "Iyyz", "Izyz", "Ixzz", "Iyzz", "Izzz", nullptr};
  return pick(spins, XYZ_0, XYZ_1, XYZ_2, XYZ_3);
}

// Products of Ie, Iz, Ip, Im, by the number of spins acted on.
const char* const* Mstrlist(int spins) {
  static const char* const XYZ_0[] = {nullptr};
  static const char* const XYZ_1[] = {"Ie", "Iz", "Ip", "Im", nullptr};
  static const char* const XYZ_2[] = {"Iee", "Ize", "Ipe", "Ime", "Iez", "Iep", "Iem", "Izz",  "Ipz",
                                      "Imz", "Izp", "Ipp", "Imp", "Izm", "Ipm", "Imm", nullptr};
  static const char* const XYZ_3[] = {
      "Ieee", "Izee", "Ipee", "Imee", "Ieze", "Iepe", "Ieme", "Ieez", "Ieep", "Ieem", "Izze", "Ipze", "Imze",
      "Izpe", "Ippe", "Impe", "Izme", "Ipme", "Imme", "Izez", "Ipez", "Imez", "Iezz", "Iepz", "Iemz", "Izep",
      "Ipep", "Imep", "Iezp", "Iepp", "Iemp", "Izem", "Ipem", "Imem", "Iezm", "Iepm", "Iemm", "Izzz", "Ipzz",
      "Imzz", "Izpz", "Ippz", "Impz", "Izmz", "Ipmz", "Immz", "Izzp", "Ipzp", "Imzp", "Izpp", "Ippp", "Impp",
      "Izmp", "Ipmp", "Immp", "Izzm", "Ipzm", "Imzm", "Izpm", "Ippm", "Impm", "Izmm", "Ipmm", "Immm", nullptr};
  return pick(spins, XYZ_0, XYZ_1, XYZ_2, XYZ_3);
}

// Products of Ix, Iy, Ia, Ib, spin 1's letter changing fastest.
const char* const* Nstrlist(int spins) {
  static const char* const XYZ_0[] = {nullptr};
  static const char* const XYZ_1[] = {"Ix", "Iy", "Ia", "Ib", nullptr};
  static const char* const XYZ_2[] = {"Ixx", "Iyx", "Iax", "Ibx", "Ixy", "Iyy", "Iay", "Iby",  "Ixa",
                                      "Iya", "Iaa", "Iba", "Ixb", "Iyb", "Iab", "Ibb", nullptr};
  static const char* const XYZ_3[] = {
      "Ixxx", "Iyxx", "Iaxx", "Ibxx", "Ixyx", "Iyyx", "Iayx", "Ibyx", "Ixax", "Iyax", "Iaax", "Ibax", "Ixbx",
      "Iybx", "Iabx", "Ibbx", "Ixxy", "Iyxy", "Iaxy", "Ibxy", "Ixyy", "Iyyy", "Iayy", "Ibyy", "Ixay", "Iyay",
      "Iaay", "Ibay", "Ixby", "Iyby", "Iaby", "Ibby", "Ixxa", "Iyxa", "Iaxa", "Ibxa", "Ixya", "Iyya", "Iaya",
      "Ibya", "Ixaa", "Iyaa", "Iaaa", "Ibaa", "Ixba", "Iyba", "Iaba", "Ibba", "Ixxb", "Iyxb", "Iaxb", "Ibxb",
      "Ixyb", "Iyyb", "Iayb", "Ibyb", "Ixab", "Iyab", "Iaab", "Ibab", "Ixbb", "Iybb", "Iabb", "Ibbb", nullptr};
  return pick(spins, XYZ_0, XYZ_1, XYZ_2, XYZ_3);
}

// Single-element products of Ia, Ib, Ip, Im, spin 1's letter changing fastest.
const char* const* Pstrlist(int spins) {
  static const char* const XYZ_0[] = {nullptr};
  static const char* const XYZ_1[] = {"Ia", "Ib", "Ip", "Im", nullptr};
  static const char* const XYZ_2[] = {"Iaa", "Iba", "Ipa", "Ima", "Iab", "Ibb", "Ipb", "Imb",  "Iap",
                                      "Ibp", "Ipp", "Imp", "Iam", "Ibm", "Ipm", "Imm", nullptr};
  static const char* const XYZ_3[] = {
      "Iaaa", "Ibaa", "Ipaa", "Imaa", "Iaba", "Ibba", "Ipba", "Imba", "Iapa", "Ibpa", "Ippa", "Impa", "Iama",
      "Ibma", "Ipma", "Imma", "Iaab", "Ibab", "Ipab", "Imab", "Iabb", "Ibbb", "Ipbb", "Imbb", "Iapb", "Ibpb",
      "Ippb", "Impb", "Iamb", "Ibmb", "Ipmb", "Immb", "Iaap", "Ibap", "Ipap", "Imap", "Iabp", "Ibbp", "Ipbp",
      "Imbp", "Iapp", "Ibpp", "Ippp", "Impp", "Iamp", "Ibmp", "Ipmp", "Immp", "Iaam", "Ibam", "Ipam", "Imam",
      "Iabm", "Ibbm", "Ipbm", "Imbm", "Iapm", "Ibpm", "Ippm", "Impm", "Iamm", "Ibmm", "Ipmm", "Immm", nullptr};
  return pick(spins, XYZ_0, XYZ_1, XYZ_2, XYZ_3);
}

// RURU display names by group, then K.
const char* const* RuruStrlist(int spins) {
  static const char* const XYZ_0[] = {nullptr};
  static const char* const XYZ_1[] = {"½E2", "{1}_11m", "{1}_10", "{1}_11p", nullptr};
  static const char* const XYZ_2[] = {"½E4",        "_{1}_11m",  "_{1}_10",    "_{1}_11p",   "_{2}_11m",   "_{2}_10",
                                      "_{2}_11p",   "_{1,2}_00", "_{1,2}_11m", "_{1,2}_10",  "_{1,2}_11p", "_{1,2}_22m",
                                      "_{1,2}_21m", "_{1,2}_20", "_{1,2}_21p", "_{1,2}_22p", nullptr};
  static const char* const XYZ_3[] = {
      "½E8",         "__{1}_11m",   "__{1}_10",    "__{1}_11p",   "__{2}_11m",   "__{2}_10",    "__{2}_11p",
      "__{3}_11m",   "__{3}_10",    "__{3}_11p",   "__{1,2}_00",  "__{1,2}_11m", "__{1,2}_10",  "__{1,2}_11p",
      "__{1,2}_22m", "__{1,2}_21m", "__{1,2}_20",  "__{1,2}_21p", "__{1,2}_22p", "__{1,3}_00",  "__{1,3}_11m",
      "__{1,3}_10",  "__{1,3}_11p", "__{1,3}_22m", "__{1,3}_21m", "__{1,3}_20",  "__{1,3}_21p", "__{1,3}_22p",
      "__{2,3}_00",  "__{2,3}_11m", "__{2,3}_10",  "__{2,3}_11p", "__{2,3}_22m", "__{2,3}_21m", "__{2,3}_20",
      "__{2,3}_21p", "__{2,3}_22p", "τ1_11m",      "τ1_10",       "τ1_11p",      "τ1_33m",      "τ1_32m",
      "τ1_31m",      "τ1_30",       "τ1_31p",      "τ1_32p",      "τ1_33p",      "τ2_11m",      "τ2_10",
      "τ2_11p",      "τ2_22m",      "τ2_21m",      "τ2_20",       "τ2_21p",      "τ2_22p",      "τ3_11m",
      "τ3_10",       "τ3_11p",      "τ3_22m",      "τ3_21m",      "τ3_20",       "τ3_21p",      "τ3_22p",
      "τ4",          nullptr};
  return pick(spins, XYZ_0, XYZ_1, XYZ_2, XYZ_3);
}

// Matrix units |row><column|, row-major.
const char* const* QcompStrlist(int spins) {
  static const char* const Qb_0[] = {nullptr};
  static const char* const Qb_1[] = {"|0><0|", "|0><1|", "|1><0|", "|1><1|", nullptr};
  static const char* const Qb_2[] = {"|00><00|", "|00><01|", "|00><10|", "|00><11|", "|01><00|", "|01><01|",
                                     "|01><10|", "|01><11|", "|10><00|", "|10><01|", "|10><10|", "|10><11|",
                                     "|11><00|", "|11><01|", "|11><10|", "|11><11|", nullptr};
  static const char* const Qb_3[] = {
      "|000><000|", "|000><001|", "|000><010|", "|000><011|", "|000><100|", "|000><101|", "|000><110|", "|000><111|",
      "|001><000|", "|001><001|", "|001><010|", "|001><011|", "|001><100|", "|001><101|", "|001><110|", "|001><111|",
      "|010><000|", "|010><001|", "|010><010|", "|010><011|", "|010><100|", "|010><101|", "|010><110|", "|010><111|",
      "|011><000|", "|011><001|", "|011><010|", "|011><011|", "|011><100|", "|011><101|", "|011><110|", "|011><111|",
      "|100><000|", "|100><001|", "|100><010|", "|100><011|", "|100><100|", "|100><101|", "|100><110|", "|100><111|",
      "|101><000|", "|101><001|", "|101><010|", "|101><011|", "|101><100|", "|101><101|", "|101><110|", "|101><111|",
      "|110><000|", "|110><001|", "|110><010|", "|110><011|", "|110><100|", "|110><101|", "|110><110|", "|110><111|",
      "|111><000|", "|111><001|", "|111><010|", "|111><011|", "|111><100|", "|111><101|", "|111><110|", "|111><111|",
      nullptr};
  return pick(spins, Qb_0, Qb_1, Qb_2, Qb_3);
}
