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

// The fastest level: text shrinks nearly as well, and the workers take less of
// the processor from the page, which is building the next file meanwhile.
export const DEFLATE_LEVEL = 1;

export function deflateFile({ id, bytes }: DeflateRequest): DeflateAnswer {
  return {
    id,
    data: deflateSync(bytes, { level: DEFLATE_LEVEL }),
    crc: crc32(bytes),
    size: bytes.length,
  };
}
