// Text that an XML file can hold. XML 1.0 forbids most control characters, the
// two non-characters U+FFFE and U+FFFF and unpaired surrogates; one of them in a
// chapter makes a reader refuse the whole file, so they are dropped.

const XML_INVALID =
  // eslint-disable-next-line no-control-regex
  /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/** The text without the characters that XML 1.0 does not allow. */
export function dropXmlInvalidCharacters(text: string): string {
  return text.replace(XML_INVALID, '');
}
