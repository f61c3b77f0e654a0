// For the tests of what must store the words still waiting for their autosave
// first: a waiting save that notes its turn among the steps it is ordered with,
// and stores only once told it can.
import { addWaitingSave } from './waitingSaves';

export function orderedWaitingSave(order: string[]) {
  let stored = false;
  const remove = addWaitingSave({
    isWaiting: () => true,
    save: async () => {
      order.push('save');
      return stored;
    },
  });
  return { remove, storeFromNowOn: () => (stored = true) };
}
