// A worker that deflates the files of a ZIP while the page builds the next ones.
import { deflateFile, type DeflateRequest } from './deflateJob';

self.onmessage = (event: MessageEvent<DeflateRequest>) => {
  const answer = deflateFile(event.data);
  self.postMessage(answer, { transfer: [answer.data.buffer] });
};
