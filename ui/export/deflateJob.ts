// Deflating one file for a ZIP entry: the same work whether a worker does it or,
// where no worker can run, the page itself.
import { deflateSync } from 'fflate';
import { crc32 } from './crc32';

export interface DeflateRequest {
  id: number;
  bytes: Uint8Array;
}

export interface DeflateAnswer {
  id: number;
  data: Uint8Array;
  crc: number;
  size: number;
}

// Level 6 (zlib's default): with the work spread over workers beside the page,
// the smaller file costs the author no waiting.
export const DEFLATE_LEVEL = 6;

export function deflateFile({ id, bytes }: DeflateRequest): DeflateAnswer {
  return {
    id,
    data: deflateSync(bytes, { level: DEFLATE_LEVEL }),
    crc: crc32(bytes),
    size: bytes.length,
  };
}
